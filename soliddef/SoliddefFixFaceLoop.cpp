// The loop orientation fixers on periodic surfaces (SoliddefFixFaceLoop and its two
// kinds) and SoliddefBody::FixFaceLoops, which runs them over a body's faces.

#include "soliddef/SoliddefFixFaceLoop.h"

#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvx/MathUtil.h>
#include <gvx/Vector.h>
#include <krv/bspline.h>
#include <krv/geometry.h>

#include <cmath>
#include <memory>

namespace GVX {

namespace {

struct CurveDestroyer {
    // Kernel curves are released through the kernel's own destroy call, so the smart pointer needs
    // this in place of delete.
    void operator()(::curve* c) const { KRV::curve_xs::destroy(c); }
};
using CurveCopy = std::unique_ptr<::curve, CurveDestroyer>;

::surface const* KernelSurface(SoliddefFace const* face) {
    return face && face->Surface() ? face->Surface()->geometry() : nullptr;
}

// Periodic in exactly one of u and v.
bool PeriodicInOneDirection(::surface const* s) {
    // The wrapper is made before the null test, but it is queried only when the surface exists.
    // Comparing the two flags with != rejects both the doubly periodic and the non-periodic
    // surface.
    KRV::surface_const_xs xs(s);
    return s && xs.periodic_u() != xs.periodic_v();
}

SoliddefLoop* LoopAt(SoliddefFace const* face, std::size_t i) { return static_cast<SoliddefLoop*>(face->Loops()[i]); }

// The loop's parameter polygon on the surface; false when it cannot be formed.
bool LoopParameterPoints(SoliddefLoop const* loop, ::surface const* s, std::vector<KRV::par_pos>& points) {
    std::vector<KRV::position> polyline;
    return SoliddefFixFaceLoop::LoopPolyline(loop, SoliddefFixFaceLoop::kPolylineTolerance, polyline) &&
           SoliddefFixFaceLoop::ToParameterSpace(polyline, s, points);
}

// Whether a single loop on a surface periodic in neither direction runs counterclockwise
// in its parameters; false when that cannot be told.
bool LoopOrientation(SoliddefLoop const* loop, bool& counterClockwise) {
    SoliddefFace const* face = loop ? loop->Face() : nullptr;
    ::surface const* s = KernelSurface(face);
    if (!s || face->Loops().size() != 1) return false;
    KRV::surface_const_xs xs(s);
    // On a periodic surface neighbouring points may jump by a whole period, and the area sum would
    // then say nothing about direction.
    if (xs.periodic_u() || xs.periodic_v()) return false;
    std::vector<KRV::par_pos> points;
    if (!LoopParameterPoints(loop, s, points)) return false;
    // An area of exactly zero counts as clockwise.
    counterClockwise = SoliddefFixDoublePeriodicSeparationLoop::SignedAreaSum(points) > 0.0;
    return true;
}

}  // namespace

// ---- the shared steps ------------------------------------------------------------------

SoliddefFixFaceLoop::~SoliddefFixFaceLoop() = default;

void SoliddefFixFaceLoop::Fix() {}

::curve* SoliddefFixFaceLoop::BoundedCoedgeCurve(SoliddefCoedge const* coedge) {
    SoliddefEdge const* edge = coedge ? coedge->Edge() : nullptr;
    if (!edge || !edge->Curve() || !edge->Curve()->geometry()) return nullptr;
    ::curve* copy = KRV::curve_const_xs(edge->Curve()->geometry()).make_copy();
    if (!copy) return nullptr;
    KRV::curve_xs xs(copy);
    // The two senses combine: when both are reversed they cancel, and the coedge runs along the
    // stored curve. Only unequal senses need the curve negated.
    if (coedge->sense() != edge->sense()) xs.negate();
    // The edge interval runs the edge's way; negated it runs a reversed coedge's way.
    KRV::interval range = edge->interval();
    // For a forward edge with interval [0, 2] and a reversed coedge, the curve is negated and the
    // range becomes [-2, 0]. If the edge is reversed too, its interval [-2, 0] becomes [0, 2] on
    // the curve as stored.
    if (coedge->sense()) range.negate();
    // The limit comes after the negation because the range is given in the parameters of the
    // turned curve.
    xs.limit(range);
    return copy;
}

bool SoliddefFixFaceLoop::LoopPolyline(SoliddefLoop const* loop, double tolerance, std::vector<KRV::position>& out) {
    // All copies are made before any point is written, so a coedge without a curve leaves the
    // output untouched. A later approximation failure can leave it partly filled.
    std::vector<CurveCopy> copies;
    for (KRV::soliddef::scoedge* c : loop->Coedges()) {
        CurveCopy copy(BoundedCoedgeCurve(static_cast<SoliddefCoedge*>(c)));
        if (!copy) return false;
        copies.push_back(std::move(copy));
    }
    for (CurveCopy const& copy : copies)
        if (!CurvePolyline(copy.get(), tolerance, out)) return false;
    return true;
}

bool SoliddefFixFaceLoop::CurvePolyline(::curve const* c, double tolerance, std::vector<KRV::position>& out) {
    ZKI_APPROX_CURVE approx(c);
    // The control points of a non-rational degree-1 spline are the corners of its polyline, so
    // they can be taken as the points directly.
    approx.set_degree(1);
    approx.set_allow_rational(false);
    approx.set_tolerance(tolerance);
    bs3_curve_def* polyline = nullptr;
    double achieved = 0.0;
    outcome const result = approx.get_approx(polyline, achieved);
    result.set_checked();
    if (!result.ok() || !polyline) {
        // A failed call may still have handed back a spline, which has to be destroyed here.
        if (polyline) KRV::bs3_curve_xs::destroy(polyline);
        return false;
    }
    KRV::bs3_curve_xs xs(polyline);
    std::vector<KRV::position> points(static_cast<std::size_t>(std::max(0, xs.num_control_points())));
    xs.control_points(points.data());
    for (KRV::position const& p : points) {
        // Only the last output point is compared, including one from the curve before. Curves A-B
        // and B-C thus give A, B, C, while the return to A at the end of a closed loop is kept, as
        // the area sum needs.
        if (!out.empty()) {
            KRV::position const& last = out.back();
            if (MathUtil::SamePoint(Position(last.x(), last.y(), last.z()), Position(p.x(), p.y(), p.z()),
                                    MathUtil::kLINEARTOLERANCE))
                continue;
        }
        out.push_back(p);
    }
    xs.destroy();
    return true;
}

bool SoliddefFixFaceLoop::ToParameterSpace(std::vector<KRV::position> const& points, ::surface const* s,
                                           std::vector<KRV::par_pos>& out) {
    KRV::surface_const_xs xs(s);
    for (KRV::position const& p : points) {
        // Each point is mapped on its own, so two neighbours across a seam can differ by almost a
        // period. The seam steps undo that; this function does not.
        KRV::par_pos uv;
        if (!xs.param(p, uv)) return false;
        out.push_back(uv);
    }
    return true;
}

double SoliddefFixFaceLoop::NearestPeriodicValue(double x, double r, double period) {
    // With a period of 6.28, x = 0.1 and r = 6.2, the distance is 6.1; adding a period gives 6.38,
    // only 0.18 away, so 6.38 is returned. At most one period is moved, and a tie keeps x.
    double const here = std::fabs(x - r);
    if (std::fabs(x - period - r) < here) return x - period;
    if (std::fabs(x + period - r) < here) return x + period;
    return x;
}

// ---- the periodic separation fix ---------------------------------------------------------

bool SoliddefFixPeriodicSeparationLoop::OnSeam(double p, double base, double period, bool inclusive) {
    double const tol = MathUtil::kPARAMTOLERANCE;
    double const d0 = std::fabs(p - base), d1 = std::fabs(p - base - period);
    return inclusive ? (d0 <= tol || d1 <= tol) : (d0 < tol || d1 < tol);
}

bool SoliddefFixPeriodicSeparationLoop::StepCrossing(double ap, double aq, double bp, double bq, double base,
                                                     double period, SeamCrossing& crossing) {
    double const knot = MathUtil::kKNOTTOLERANCE;
    double const bu = NearestPeriodicValue(bp, ap, period);
    // Only a step that unwrapping moved goes across the seam.
    if (std::fabs(bp - ap) < knot || std::fabs(bp - bu) < knot || std::fabs(bu - ap) < knot) return false;
    // The seam is moved next to ap as well. With base 0, period 6.28 and a step from (6.2, 1) to
    // (0.1, 2), the end becomes 6.38 and the seam 6.28, so the height is 1 + 0.08 / 0.18, about
    // 1.44, and the crossing is increasing.
    double const seam = NearestPeriodicValue(base, ap, period);
    crossing.increasing = bu - ap > 0.0;
    crossing.height = aq + (seam - ap) * (bq - aq) / (bu - ap);
    return true;
}

bool SoliddefFixPeriodicSeparationLoop::WalkSeamCrossings(std::vector<KRV::par_pos> const& points, bool periodicInU,
                                                          double base, double period, SeamCrossing& crossing) {
    // From here on p is the periodic coordinate and q the other, so one walk serves both
    // directions.
    auto p = [periodicInU](KRV::par_pos const& x) { return periodicInU ? x.u() : x.v(); };
    auto q = [periodicInU](KRV::par_pos const& x) { return periodicInU ? x.v() : x.u(); };
    int count = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        KRV::par_pos const& a = points[i];
        KRV::par_pos const& b = points[i + 1];
        SeamCrossing found;
        // A point on the seam is counted by the step that leaves it, with the direction taken from
        // where that step goes. A closed loop starting on the seam is therefore counted at its
        // first step and not again at its last.
        if (OnSeam(p(a), base, period, true)) {
            found.height = q(a);
            found.increasing = NearestPeriodicValue(p(b), p(a), period) > p(a);
        } else if (OnSeam(p(b), base, period, false)) {
            continue;  // the next step starts on the seam and counts it
        } else if (!StepCrossing(p(a), q(a), p(b), q(b), base, period, found)) {
            continue;
        }
        // A second crossing ends the walk, so a loop running along the seam over several points is
        // refused too. The crossing already stored must not be used then.
        if (++count > 1) return false;
        crossing = found;
    }
    return count == 1;
}

bool SoliddefFixPeriodicSeparationLoop::FindSeamCrossing(SoliddefLoop const* loop, ::surface const* s, double& height,
                                                         bool& increasing) {
    std::vector<KRV::par_pos> points;
    if (!LoopParameterPoints(loop, s, points) || points.empty()) return false;
    KRV::surface_const_xs xs(s);
    // When the surface is not periodic in u, v is taken without a test, so callers must pass one
    // that is periodic in one direction.
    bool const inU = xs.periodic_u();
    double const period = inU ? xs.param_period_u() : xs.param_period_v();
    KRV::par_box const range = xs.param_range();
    // The seam is taken to lie at the start of the surface's parameter range.
    double const base = (inU ? range.u_range() : range.v_range()).start_pt();
    SeamCrossing crossing;
    if (!WalkSeamCrossings(points, inU, base, period, crossing)) return false;
    height = crossing.height;
    increasing = crossing.increasing;
    return true;
}

void SoliddefFixPeriodicSeparationLoop::Fix() {
    ::surface const* s = KernelSurface(face_);
    if (!s || face_->Loops().size() != 2 || !PeriodicInOneDirection(s)) return;
    SoliddefLoop* l0 = LoopAt(face_, 0);
    SoliddefLoop* l1 = LoopAt(face_, 1);
    double h0 = 0.0, h1 = 0.0;
    bool d0 = false, d1 = false;
    // Both crossings must be known before either loop is turned, so a failure on the second leaves
    // the first untouched as well.
    if (!FindSeamCrossing(l0, s, h0, d0) || !FindSeamCrossing(l1, s, h1, d1)) return;
    KRV::surface_const_xs xs(s);
    // Each of these turns the parameter-space directions round once.
    int const flips = int(xs.left_handed_uv()) + int(xs.periodic_v()) + int(face_->sense());
    // Only the parity matters: a reversed face on a right-handed surface periodic in v makes two
    // turns, which cancel.
    if (flips % 2 == 1) {
        d0 = !d0;
        d1 = !d1;
    }
    // The loop at the greater height ends running in decreasing periodic parameter, the
    // other in increasing; at equal heights the first loop counts as the upper one.
    bool const firstUpper = h1 <= h0;
    // Each loop is judged by itself, so none, one or both may turn. With heights 5 and 2 the first
    // loop is the upper one: it is reversed if it runs increasing, and the second if it runs
    // decreasing.
    if (d0 == firstUpper) l0->Reverse(true);
    if (d1 != firstUpper) l1->Reverse(true);
}

// ---- the double periodic fix -------------------------------------------------------------

double SoliddefFixDoublePeriodicSeparationLoop::SignedAreaSum(std::vector<KRV::par_pos> const& points) {
    double sum = 0.0;
    // The unit square (0,0), (1,0), (1,1), (0,1), (0,0) sums 0 + 1 + 1 + 0 = 2, positive for
    // counterclockwise. No closing step is added, so the last point must repeat the first.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        sum += points[i].u() * points[i + 1].v() - points[i + 1].u() * points[i].v();
    return sum;
}

bool SoliddefFixDoublePeriodicSeparationLoop::IsLoopCounterClockwise(SoliddefLoop const* loop) {
    bool counterClockwise = false;
    // An orientation that cannot be told also comes back as false here, so code that must keep the
    // two cases apart calls LoopOrientation instead.
    return LoopOrientation(loop, counterClockwise) && counterClockwise;
}

void SoliddefFixDoublePeriodicSeparationLoop::FixNeighbourLoop(SoliddefLoop const* loop) {
    for (KRV::soliddef::scoedge* item : loop->Coedges()) {
        SoliddefCoedge const* partner = static_cast<SoliddefCoedge*>(item)->Partner();
        // Coedges without a partner loop are passed over, as are neighbours whose loop count fits
        // neither test below; the search goes on with the next coedge.
        if (!partner || !partner->Loop()) continue;
        SoliddefLoop* neighbour = partner->Loop();
        SoliddefFace const* face = neighbour->Face();
        if (!face) continue;
        ::surface const* s = KernelSurface(face);
        if (s && face->Loops().size() == 2 && PeriodicInOneDirection(s)) return;  // the band fix's business
        if (face->Loops().size() == 1) {
            // A loop whose orientation cannot be told is left as it is.
            bool counterClockwise = false;
            if (!LoopOrientation(neighbour, counterClockwise)) return;
            // A reversed face and a left-handed surface each swap the direction as seen from the
            // face, and together they cancel.
            if (face->sense()) counterClockwise = !counterClockwise;
            if (s && KRV::surface_const_xs(s).left_handed_uv()) counterClockwise = !counterClockwise;
            if (!counterClockwise) neighbour->Reverse(true);
            // At most one neighbour is handled for each loop: the search ends here even when
            // nothing had to be turned.
            return;
        }
    }
}

void SoliddefFixDoublePeriodicSeparationLoop::Fix() {
    ::surface const* s = KernelSurface(face_);
    if (!s || face_->Loops().size() != 2) return;
    KRV::surface_const_xs xs(s);
    // Only a surface periodic in both directions goes on. The face's own loops are not judged;
    // each only leads to the neighbour to be oriented.
    if (!xs.periodic_u() || !xs.periodic_v()) return;
    FixNeighbourLoop(LoopAt(face_, 0));
    FixNeighbourLoop(LoopAt(face_, 1));
}

// ---- the body's pass ---------------------------------------------------------------------

void SoliddefBody::FixFaceLoops() {
    // The first pass finishes over all faces before the second begins. Their conditions exclude
    // each other, one periodic direction against two, so no face is taken as the band by both, and
    // a face that fits neither is left alone.
    for (KRV::soliddef::sface* face : Faces()) SoliddefFixPeriodicSeparationLoop(static_cast<SoliddefFace*>(face)).Fix();
    for (KRV::soliddef::sface* face : Faces())
        SoliddefFixDoublePeriodicSeparationLoop(static_cast<SoliddefFace*>(face)).Fix();
}

}  // namespace GVX
