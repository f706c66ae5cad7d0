#pragma once
// GVXSpiralData<Kind> (abstract spiral data over a GVXSpiral) and GVXClothoidData, the
// procedural data of a GVXClothoid.

#include <memory>

#include <gvx/ISpiralData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXClothoid;
class GVXClothoidDataImpl;
class GVXSpiral;

// The common range rule over a spiral's approximation.
GVXKRV_EXPORT DataReturnCodeEnum SpiralParameterRange(GVXSpiral const& spiral, Interval& range);

template <class Kind>
class GVXSpiralData : public GVXCurveDataOf<Kind> {
public:
    // A null spiral throws "GVXSpiralDataImpl::GVXSpiralDataImpl: curve is null.".
    GVXSpiralData(GVXSpiral* spiral, IBaseData const* parent) : GVXCurveDataOf<Kind>(parent), m_spiral(spiral) {
        if (!spiral) ThrowNullCurve("GVXSpiralDataImpl::GVXSpiralDataImpl: curve is null.");
    }

    DataReturnCodeEnum ParameterRange(Interval& range) const override { return SpiralParameterRange(*m_spiral, range); }

private:
    GVXSpiral* m_spiral;
};

class GVXKRV_EXPORT GVXClothoidData : public GVXSpiralData<IClothoidData> {
public:
    // A null clothoid throws "GVXSpiralDataImpl::GVXSpiralDataImpl: curve is null.".
    GVXClothoidData(GVXClothoid* clothoid, IBaseData const* parent);
    ~GVXClothoidData() override;

    DataReturnCodeEnum ClothoidConstant(double& constant) const override;
    // NURBS data over the clothoid's approximation, made once and owned by this data.
    INurbsCurveData* ToSplineData() const override;

private:
    std::unique_ptr<GVXClothoidDataImpl> m_impl;
};

}  // namespace GVX
