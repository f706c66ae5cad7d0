// SoliddefIntCurveDataInterface: an intersection curve for the kernel's importer over ready
// kernel data interfaces.
#include "soliddef/SoliddefIntCurveDataInterface.h"

#include <gvx/ICurveData.h>
#include <gvx/Interval.h>

namespace GVX {

// All five pointers are borrowed. The adapter neither copies nor frees what they refer to, so the
// caller keeps the interfaces, and the surfaces beneath them, alive until the import is done.
SoliddefIntCurveDataInterface::SoliddefIntCurveDataInterface(IIntCurveData const* curve,
                                                             CurveDataInterface* firstPCurve,
                                                             CurveDataInterface* secondPCurve,
                                                             SurfaceDataInterface* firstSurface,
                                                             SurfaceDataInterface* secondSurface,
                                                             std::uint32_t firstValue, std::uint32_t secondValue)
    : IntCurveDataInterface(nullptr),
      curve_(curve),
      firstPCurve_(firstPCurve),
      secondPCurve_(secondPCurve),
      firstSurface_(firstSurface),
      secondSurface_(secondSurface),
      firstValue_(firstValue),
      secondValue_(secondValue) {}

EntityDataInterface::errCode SoliddefIntCurveDataInterface::ParameterRange(double& start, double& end) const {
    Interval range;
    // Without a source curve, as when SoliddefCurve builds this adapter, the range is reported as
    // a failure and `start` and `end` are left unwritten.
    if (!curve_ || curve_->ParameterRange(range) != kDataSuccess) return failure;
    // A range open at either end is told apart from a failure, so both bounds are written or
    // neither is.
    if (!range.HasStart() || !range.HasEnd()) return unbounded_or_degenerate;
    start = range.StartPt();
    end = range.EndPt();
    return success;
}

// Having no model-space curve is answered as success with null, not as not_provided.
EntityDataInterface::errCode SoliddefIntCurveDataInterface::ModelSpaceCurve(CurveDataInterface*& curve) const {
    curve = nullptr;
    return success;
}

EntityDataInterface::errCode SoliddefIntCurveDataInterface::ParameterSpaceCurves(CurveDataInterface*& first,
                                                                                 CurveDataInterface*& second) const {
    // Either pointer may be null when that parameter-space curve was not supplied; the answer is
    // success all the same.
    first = firstPCurve_;
    second = secondPCurve_;
    return success;
}

EntityDataInterface::errCode SoliddefIntCurveDataInterface::getFirstOwningSurface(SurfaceDataInterface*& surface) const {
    // Here a missing surface is reported through the code, unlike a missing curve above.
    surface = firstSurface_;
    return surface ? success : not_provided;
}

EntityDataInterface::errCode SoliddefIntCurveDataInterface::getSecondOwningSurface(SurfaceDataInterface*& surface) const {
    surface = secondSurface_;
    return surface ? success : not_provided;
}

// Both parameter-space curves are declared to run in the same direction as the intersection curve.
EntityDataInterface::errCode SoliddefIntCurveDataInterface::ParameterSpaceCurvesReversed(bool& first, bool& second) const {
    first = false;
    second = false;
    return success;
}

}  // namespace GVX
