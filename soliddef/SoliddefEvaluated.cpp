// The evaluator callbacks over framework evaluated curves and surfaces, and the external
// kernel surface over an evaluated or blend surface.
#include "soliddef/SoliddefEvaluated.h"

#include "soliddef/SoliddefFailure.h"

#include <gvx/IBlendSurfaceData.h>
#include <gvx/IEvaluatedCurveData.h>
#include <gvx/IEvaluatedSurfaceData.h>
#include <gvx/Interval.h>

#include <algorithm>

namespace GVX {

namespace {

KRV::position Scaled(double const* xyz, double scale) {
    return KRV::position(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale);
}
// Parameters stay unscaled, so a derivative of any order grows by the same single factor as the
// position: at scale 1000 a first or second derivative of (0.002, 0, 0) becomes (2, 0, 0).
KRV::vector ScaledVector(double const* xyz, double scale) {
    return KRV::vector(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale);
}

// Kernel curve side (1 above, -1 below) as the framework's (0 above, 1 below, 2 either).
int FrameworkSide(int side) { return side == 1 ? 0 : side == -1 ? 1 : 2; }

}  // namespace

// ---- curves ---------------------------------------------------------------------------

SoliddefEvaluatedCurve::SoliddefEvaluatedCurve(IEvaluatedCurveData const* data, double scale)
    : data_(data), scale_(scale) {
    Interval range;
    // SoliddefFail throws, so no evaluator comes to exist without a range.
    if (data->ParameterRange(range) != kDataSuccess) SoliddefFail("Evaluated curve no range");
    // Both ends are needed, since the kernel interval is built from two finite numbers; a range
    // open on one side is refused too.
    if (!range.HasStart() || !range.HasEnd()) SoliddefFail("Bad range in evaluated curve");
    range_ = KRV::interval(range.StartPt(), range.EndPt());
    // The status is not looked at: periodic_ keeps its default of false unless the call sets it.
    data->IsPeriodic(periodic_);
}

// Nothing is released here. data_ is borrowed and read again at each evaluation, so the framework
// curve must outlive this object.
SoliddefEvaluatedCurve::~SoliddefEvaluatedCurve() = default;

bool SoliddefEvaluatedCurve::discontinuities(int order, int count, double* values) const {
    // The values are curve parameters and are passed on without the scale.
    return data_->GetDiscontinuityInfo(order, count, values) == kDataSuccess;
}

bool SoliddefEvaluatedCurve::discontinuities(int order, int& count) const {
    return data_->GetDiscontinuityInfo(order, count) == kDataSuccess;
}

int SoliddefEvaluatedCurve::evaluate(double t, KRV::position& pos, KRV::vector* derivs, int nd, int side) const {
    // The buffer below holds four triples, the point and three derivatives, so higher orders are
    // never requested.
    int const n = std::min(nd, 3);
    int count = -1;
    double values[12] = {};  // point, first, second, third derivative
    if (data_->Evaluate(t, n, FrameworkSide(side), count, values) != kDataSuccess) return count;
    pos = Scaled(values, scale_);
    // Only derivatives that were both requested and delivered are copied and reported: with nd = 5
    // and count = 2, n is 3 and k is 2, filling derivs[0] from values[3..5] and derivs[1] from
    // values[6..8]. A null derivs skips the copying but leaves the answer unchanged.
    int const k = std::min(n, count);
    for (int i = 1; i <= k && derivs; ++i) derivs[i - 1] = ScaledVector(values + 3 * i, scale_);
    return k;
}

// ---- surfaces -------------------------------------------------------------------------

SoliddefEvaluatedSurface::SoliddefEvaluatedSurface(IEvaluatedSurfaceData const* data, double scale)
    : data_(data), scale_(scale) {
    ParameterBox box;
    if (data->ParameterRange(box) != kDataSuccess) SoliddefFail("Evaluated surface no range");
    Interval const& u = box.URange();
    Interval const& v = box.VRange();
    if (!u.HasStart() || !u.HasEnd() || !v.HasStart() || !v.HasEnd()) SoliddefFail("Bad range in evaluated surface");
    box_ = KRV::par_box(KRV::interval(u.StartPt(), u.EndPt()), KRV::interval(v.StartPt(), v.EndPt()));
    data->IsPeriodic(periodicU_, periodicV_);
}

SoliddefEvaluatedSurface::~SoliddefEvaluatedSurface() = default;

// The framework's discontinuity questions are not const.
bool SoliddefEvaluatedSurface::discontinuities(int order, int u_count, int v_count, double* u_values,
                                               double* v_values) const {
    auto* data = const_cast<IEvaluatedSurfaceData*>(data_);
    return data->GetDiscontinuityInfo(order, u_count, v_count, u_values, v_values) == kDataSuccess;
}

bool SoliddefEvaluatedSurface::discontinuities(int order, int& u_count, int& v_count) const {
    auto* data = const_cast<IEvaluatedSurfaceData*>(data_);
    return data->GetDiscontinuityInfo(order, u_count, v_count) == kDataSuccess;
}

int SoliddefEvaluatedSurface::evaluate(double const* uv, KRV::position& pos, KRV::vector* derivs, int nd,
                                       int quadrant) const {
    // Six triples fit in the buffer, which is the point and the partials up to second order.
    int const n = std::min(nd, 2);
    // Quadrants 0 to 3 pass unchanged; any other value, such as -1, becomes 4.
    int const code = quadrant >= 0 && quadrant <= 3 ? quadrant : 4;
    int count = 0;
    double values[18] = {};  // point, du, dv, duu, duv, dvv
    if (data_->Evaluate(uv[0], uv[1], n, code, count, values) != kDataSuccess) return -1;
    pos = Scaled(values, scale_);
    int const k = std::min(nd, count);
    // The result counts orders, not vectors: order 1 fills two entries of derivs and order 2 three
    // more, so the caller needs room for five.
    if (derivs && k >= 1) {
        derivs[0] = ScaledVector(values + 3, scale_);
        derivs[1] = ScaledVector(values + 6, scale_);
    }
    // derivs has no slot for the point, hence the shift by one triple: derivs[2] (duu) comes from
    // values[9..11] and derivs[4] (dvv) from values[15..17].
    if (derivs && k >= 2)
        for (int i = 2; i < 5; ++i) derivs[i] = ScaledVector(values + 3 * (i + 1), scale_);
    return k;
}

// ---- the external surface -------------------------------------------------------------

bool IsEvaluatorSurface(ISurfaceData const* data) {
    // Null data answers false, as a dynamic_cast of null gives null.
    return dynamic_cast<IEvaluatedSurfaceData const*>(data) || dynamic_cast<IBlendSurfaceData const*>(data);
}

::surface* MakeEvaluatorSurface(ISurfaceData const* data, double scale,
                                std::unique_ptr<surface_evaluator_interface>& slot) {
    IEvaluatedSurfaceData const* evaluated = dynamic_cast<IEvaluatedSurfaceData const*>(data);
    if (auto const* blend = dynamic_cast<IBlendSurfaceData const*>(data)) {
        IEvaluatedSurfaceData* surface = nullptr;
        bool flag = false;
        if (blend->Evaluator(surface, flag) != kDataSuccess) SoliddefFail("Surface creation fails.");
        evaluated = surface;
    }
    // Catches data of neither kind, null data, and a blend that reports success but hands back no
    // surface.
    if (!evaluated) SoliddefFail("Surface creation fails.");
    // The new evaluator is complete before the slot changes, so if its constructor throws, the
    // slot keeps what it held.
    slot = std::make_unique<SoliddefEvaluatedSurface>(evaluated, scale);
    // The kernel gets a bare pointer while the slot keeps ownership, so the slot must hold this
    // evaluator for as long as the surface is in use.
    return ZKI_MAKE_SURFACE::make_external_surface(slot.get());
}

}  // namespace GVX
