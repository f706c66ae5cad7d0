#pragma once
// GVXCalculatedCurveDataWithProceduralData: an approximation's plain curve data that also
// hands out the procedural data of the curve it approximates; its three instances.

#include <memory>

#include <gvx/IProceduralCurveData.h>
#include <gvx/Matrix3d.h>
#include <gvxkrv/Export.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXClothoid;
class GVXClothoidData;
class GVXGradient;
class GVXGradientData;
class GVXNurbsCurve;
class GVXNurbsCurveData;
class GVXPolyline;
class GVXPolylineData;
class GVXSegmentedReferenceCurve;
class GVXSegmentedReferenceData;


template <class Proc, class ProcData, class Approx, class ApproxData>
class GVXCalculatedCurveDataWithProceduralData : public IProceduralCurveData, public ApproxData {
public:
    // A null procedural curve throws "GVXCalculatedCurveDataWithProceduralDataImpl::
    // GVXCalculatedCurveDataWithProceduralDataImpl: curve is null."; the approximation
    // side checks its own curve.
    GVXCalculatedCurveDataWithProceduralData(Proc* curve, Approx* approximation, IBaseData const* parent)
        : ApproxData(approximation, parent), m_curve(curve) {
        if (!curve)
            ThrowNullCurve(
                "GVXCalculatedCurveDataWithProceduralDataImpl::GVXCalculatedCurveDataWithProceduralDataImpl: curve "
                "is null.");
    }
    ~GVXCalculatedCurveDataWithProceduralData() override = default;

    // Made on the first call, without a parent, and owned by this object.
    ICurveData* ProceduralCurveData() const override {
        if (!m_procedural) m_procedural = std::make_unique<ProcData>(m_curve, nullptr);
        return m_procedural.get();
    }
    DataReturnCodeEnum Position(Matrix3d& position) const override {
        position = m_curve->Position();
        return kDataSuccess;
    }

private:
    Proc* m_curve;
    mutable std::unique_ptr<ProcData> m_procedural;
};

using GVXCalculatedClothoidData =
    GVXCalculatedCurveDataWithProceduralData<GVXClothoid, GVXClothoidData, GVXNurbsCurve, GVXNurbsCurveData>;
using GVXCalculatedGradientData =
    GVXCalculatedCurveDataWithProceduralData<GVXGradient, GVXGradientData, GVXPolyline, GVXPolylineData>;
using GVXCalculatedSegmentedReferenceData =
    GVXCalculatedCurveDataWithProceduralData<GVXSegmentedReferenceCurve, GVXSegmentedReferenceData, GVXPolyline,
                                             GVXPolylineData>;

}  // namespace GVX
