#pragma once
// SoliddefIntCurveDataInterface: a kernel intersection-curve data interface over a
// framework intersection curve and ready kernel data interfaces of its parameter-space
// curves and owning surfaces (all borrowed). Implemented in SoliddefIntCurveDataInterface.cpp.

#include <krv/import_data.h>

#include <cstdint>

namespace GVX {

class IIntCurveData;

class SoliddefIntCurveDataInterface : public IntCurveDataInterface {
public:
    SoliddefIntCurveDataInterface(IIntCurveData const* curve, CurveDataInterface* firstPCurve,
                                  CurveDataInterface* secondPCurve, SurfaceDataInterface* firstSurface,
                                  SurfaceDataInterface* secondSurface, std::uint32_t firstValue,
                                  std::uint32_t secondValue);

    // The framework curve's range: success with both ends, failure when the framework
    // call fails (or there is no curve), unbounded when an end is missing.
    errCode ParameterRange(double& start, double& end) const override;
    // Always null: the importer works from the parameter-space curves.
    errCode ModelSpaceCurve(CurveDataInterface*& curve) const override;
    errCode ParameterSpaceCurves(CurveDataInterface*& first, CurveDataInterface*& second) const override;
    unsigned long getFirstOwningSurfaceId() const override { return firstValue_; }
    unsigned long getSecondOwningSurfaceId() const override { return secondValue_; }
    // Not provided when absent.
    errCode getFirstOwningSurface(SurfaceDataInterface*& surface) const override;
    errCode getSecondOwningSurface(SurfaceDataInterface*& surface) const override;
    // Two false flags.
    errCode ParameterSpaceCurvesReversed(bool& first, bool& second) const override;

private:
    IIntCurveData const* curve_;
    CurveDataInterface* firstPCurve_;
    CurveDataInterface* secondPCurve_;
    SurfaceDataInterface* firstSurface_;
    SurfaceDataInterface* secondSurface_;
    std::uint32_t firstValue_;
    std::uint32_t secondValue_;
};

}  // namespace GVX
