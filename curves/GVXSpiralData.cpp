// GVXClothoidData and the spiral data helpers; the ConvertToDI of clothoids.
#include <gvxkrv/GVXSpiralData.h>

#include <gvxkrv/GVXCalculatedCurveDataWithProceduralData.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXNurbsCurveData.h>
#include <gvxkrv/GVXSpiral.h>

#include "curves/CheckedIndex.h"
#include "curves/CurveDataRules.h"

namespace GVX {

// Offers a clothoid through the curve-data interfaces, giving its constant directly and its shape
// as a spline view. The data object points at the clothoid without owning it, so the clothoid has
// to live longer. The spline view is built on demand and belongs to the data object.
DataReturnCodeEnum SpiralParameterRange(GVXSpiral const& spiral, Interval& range) {
    return CommonRangeRule(spiral, range);
}

class GVXClothoidDataImpl {
public:
    explicit GVXClothoidDataImpl(GVXClothoid* c) : clothoid(c) {
        if (!clothoid) FailWithGeneralException("GVXClothoidDataImpl::GVXClothoidDataImpl: curve is null.");
    }
    GVXClothoid* clothoid;
    // Mutable because the const method ToSplineData fills it on first use.
    mutable std::unique_ptr<GVXNurbsCurveData> spline;
};

GVXClothoidData::GVXClothoidData(GVXClothoid* clothoid, IBaseData const* parent)
    : GVXSpiralData<IClothoidData>(clothoid, parent), m_impl(std::make_unique<GVXClothoidDataImpl>(clothoid)) {}
GVXClothoidData::~GVXClothoidData() = default;

DataReturnCodeEnum GVXClothoidData::ClothoidConstant(double& constant) const {
    constant = m_impl->clothoid->ClothoidConstant();
    return kDataSuccess;
}

INurbsCurveData* GVXClothoidData::ToSplineData() const {
    // Built once and then reused. While the NURBS curve is invalid nothing is stored, so the
    // result is null and a later call tries again. The caller must not delete the view, which ends
    // with this object.
    if (!m_impl->spline && m_impl->clothoid->NurbsCurve().IsValid())
        m_impl->spline = std::make_unique<GVXNurbsCurveData>(&m_impl->clothoid->NurbsCurve(), nullptr);
    return m_impl->spline.get();
}

ICurveData* GVXClothoid::ConvertToDI(IBaseData const* parent) {
    if (!IsValid()) return nullptr;
    return static_cast<INurbsCurveData*>(new GVXCalculatedClothoidData(this, &NurbsCurve(), parent));
}

}  // namespace GVX
