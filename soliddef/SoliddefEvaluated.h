#pragma once
// SoliddefEvaluatedCurve, SoliddefEvaluatedSurface: the kernel's evaluator callbacks over
// the framework's evaluated curves and surfaces, scaling positions and derivatives (not
// parameters) by the body's scale; and MakeEvaluatorSurface, the external kernel surface
// over an evaluated or blend surface. Implemented in SoliddefEvaluated.cpp.

#include <krv/evaluator.h>
#include <krv/values.h>

#include <memory>

class surface;

namespace GVX {

class IEvaluatedCurveData;
class IEvaluatedSurfaceData;
class ISurfaceData;

class SoliddefEvaluatedCurve : public curve_evaluator_interface {
public:
    // "Evaluated curve no range" / "Bad range in evaluated curve" when the framework
    // gives no finite range.
    SoliddefEvaluatedCurve(IEvaluatedCurveData const* data, double scale);
    ~SoliddefEvaluatedCurve() override;

    KRV::interval param_range() const override { return range_; }
    bool periodic() const override { return periodic_; }
    bool discontinuities(int order, int count, double* values) const override;
    bool discontinuities(int order, int& count) const override;
    int evaluate(double t, KRV::position& pos, KRV::vector* derivs, int nd, int side) const override;

private:
    IEvaluatedCurveData const* data_;
    bool periodic_ = false;
    KRV::interval range_;
    double scale_;
};

class SoliddefEvaluatedSurface : public surface_evaluator_interface {
public:
    // "Evaluated surface no range" / "Bad range in evaluated surface" when the framework
    // gives no finite box.
    SoliddefEvaluatedSurface(IEvaluatedSurfaceData const* data, double scale);
    ~SoliddefEvaluatedSurface() override;

    KRV::par_box param_range() const override { return box_; }
    bool periodic_u() const override { return periodicU_; }
    bool periodic_v() const override { return periodicV_; }
    bool discontinuities(int order, int u_count, int v_count, double* u_values, double* v_values) const override;
    bool discontinuities(int order, int& u_count, int& v_count) const override;
    int evaluate(double const* uv, KRV::position& pos, KRV::vector* derivs, int nd, int quadrant) const override;

private:
    IEvaluatedSurfaceData const* data_;
    bool periodicU_ = false;
    bool periodicV_ = false;
    KRV::par_box box_;
    double scale_;
};

// Whether a surface is made over an evaluator (evaluated or blend data).
bool IsEvaluatorSurface(ISurfaceData const* data);
// The external kernel surface over the evaluator of an evaluated or blend surface, its
// SoliddefEvaluatedSurface put into `slot` (replacing what it held). A blend that gives
// no evaluator surface: "Surface creation fails.".
::surface* MakeEvaluatorSurface(ISurfaceData const* data, double scale,
                                std::unique_ptr<surface_evaluator_interface>& slot);

}  // namespace GVX
