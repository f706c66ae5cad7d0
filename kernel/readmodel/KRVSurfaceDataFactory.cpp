// KRVSurfaceDataFactory: the surface adapter for a kernel surface (analytic, revolved,
// offset, or a B-spline approximation), with its tests of revolved surfaces and the
// periodic range alignment.
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVFaceData.h>
#include <gvxkrv/KRVSurfaceData.h>

#include <gvx/MathUtil.h>

#include <krv/accessors.h>
#include <krv/operations.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/readmodel/KRVSurfaceDataFactoryInternal.h"

namespace GVX {

namespace readmodel {

namespace {
// Frees kernel curves through the kernel's own destroy call, so that an OwnedCurve is released
// properly on each early return of the tests below.
struct CurveDestroyer {
    void operator()(curve* c) const {
        if (c) KRV::curve_xs::destroy(c).set_checked();
    }
};
using OwnedCurve = std::unique_ptr<curve, CurveDestroyer>;

// Makes a new curve at the fixed parameter `at`: a u line runs along u at a constant v, a v line
// along v at a constant u. The caller owns the result, hence the OwnedCurve wrappers at the call
// sites in this file.
curve* ParamLine(surface const* s, bool alongU, double at) {
    curve* line = nullptr;
    (alongU ? ZKI_MAKE_CURVE::u_param_line(s, at, line) : ZKI_MAKE_CURVE::v_param_line(s, at, line)).set_checked();
    return line;
}

// Asks for the point only, without derivatives; a negative answer from the kernel counts as
// failure.
bool Evaluated(surface const* s, double u, double v, KRV::position& p) {
    return KRV::surface_const_xs(s).evaluate(KRV::par_pos(u, v), p, nullptr, 0, 4) >= 0;
}

// A missing vertex answers false and leaves p untouched, so p may be read only after a true
// answer.
bool VertexPoint(VERTEX* v, KRV::position& p) {
    if (!v) return false;
    outcome o = ZKI_QUERY::get_point(v, p);
    o.set_checked();
    return o.ok();
}
}  // namespace

// The squared length is the stricter test. With t taken as 1, a difference of (0.8, 0.8, 0) passes
// for each coordinate but fails with 1.28 > 1.
bool SamePoints(KRV::position const& a, KRV::position const& b) {
    double t = MathUtil::kLINEARTOLERANCE;
    KRV::vector d = a - b;
    return std::fabs(d.x()) <= t && std::fabs(d.y()) <= t && std::fabs(d.z()) <= t && d.len_sq() <= t * t;
}

curve* MakeProfileLine(surface const* s, bool revolvesInU) {
    KRV::par_box r = KRV::surface_const_xs(s).param_range();
    return revolvesInU ? ParamLine(s, false, r.u_range().start_pt()) : ParamLine(s, true, r.v_range().start_pt());
}

// At a pole the surface point stays put while the revolving parameter changes. Each profile end is
// therefore evaluated at the start and at the middle of the revolving range. The end of that range
// would not do: after a full turn it gives the starting point again on any surface of revolution.
bool HasPoleAtProfileEnd(surface const* s, bool revolvesInU) {
    KRV::par_box r = KRV::surface_const_xs(s).param_range();
    double ua = r.u_range().start_pt(), ub = r.u_range().end_pt();
    double va = r.v_range().start_pt(), vb = r.v_range().end_pt();
    double um = (ua + ub) * 0.5, vm = (va + vb) * 0.5;
    KRV::position a, b;
    bool first = revolvesInU ? (Evaluated(s, ua, va, a) && Evaluated(s, um, va, b))
                             : (Evaluated(s, ua, va, a) && Evaluated(s, ua, vm, b));
    // A failed evaluation counts as no pole at this end, and the other end is still tried.
    if (first && SamePoints(a, b)) return true;
    bool second = revolvesInU ? (Evaluated(s, ua, vb, a) && Evaluated(s, um, vb, b))
                              : (Evaluated(s, ub, va, a) && Evaluated(s, ub, vm, b));
    return second && SamePoints(a, b);
}

// Samples the edge at its start, its end and its middle parameter. The middle point rejects an
// edge that only meets the curve at its two ends, as a chord meets an arc. A null argument, an
// edge without geometry or a missing vertex answers false.
bool IsEdgeOnCurve(EDGE const* edge, curve const* c) {
    if (!edge || !c) return false;
    KRV::EDGE_const_xs xs(edge);
    curve* own = xs.geometry();
    if (!own) return false;
    KRV::position s, e, m;
    if (!VertexPoint(xs.start(), s) || !VertexPoint(xs.end(), e)) return false;
    KRV::interval r = xs.param_range();
    if (KRV::curve_const_xs(own).evaluate((r.start_pt() + r.end_pt()) * 0.5, m) < 0) return false;
    KRV::curve_const_xs on(c);
    return on.test_point_tol(s, 0.0) && on.test_point_tol(e, 0.0) && on.test_point_tol(m, 0.0);
}

// Either edge end may match either curve end, so the edge's direction does not matter. Null input
// or a curve that cannot be evaluated answers false, whereas an edge vertex without a point counts
// as off the ends and answers true.
bool HasEdgeEndOffCurveEnds(EDGE const* edge, curve const* c) {
    if (!edge || !c) return false;
    KRV::curve_const_xs xs(c);
    KRV::interval r = xs.param_range();
    KRV::position c0, c1;
    if (xs.evaluate(r.start_pt(), c0) < 0 || xs.evaluate(r.end_pt(), c1) < 0) return false;
    KRV::position s, e;
    KRV::EDGE_const_xs exs(edge);
    bool hasS = VertexPoint(exs.start(), s), hasE = VertexPoint(exs.end(), e);
    bool startOn = hasS && (SamePoints(s, c0) || SamePoints(s, c1));
    bool endOn = hasE && (SamePoints(e, c0) || SamePoints(e, c1));
    return !startOn || !endOn;
}

// Answers true as soon as one seam is misplaced, which makes the factory give up the revolved
// form. An owner that is not face data, a face without seams and a profile that is not periodic
// all answer false before any seam is looked at.
bool HasMisplacedRevolveSeam(IBaseData const* owner, surface const* s, bool revolvesInU) {
    auto const* face = dynamic_cast<KRVFaceData const*>(owner);
    if (!face) return false;
    std::vector<EDGE*> seams;
    face->SeamEdges(seams);
    if (seams.empty()) return false;
    OwnedCurve profile(MakeProfileLine(s, revolvesInU));
    if (!profile || !KRV::curve_const_xs(profile.get()).periodic()) return false;
    KRV::interval pr = KRV::curve_const_xs(profile.get()).param_range();
    KRV::par_box box = KRV::surface_const_xs(s).param_range();
    OwnedCurve circle;
    if (revolvesInU && box.v_range() != pr)
        circle.reset(ParamLine(s, true, pr.start_pt()));
    else if (box.u_range() != pr)
        circle.reset(ParamLine(s, false, pr.start_pt()));
    if (!circle || box.u_range() == pr) circle.reset(MakeProfileLine(s, !revolvesInU));
    if (!circle) return false;
    for (EDGE* edge : seams) {
        KRV::position p;
        VertexPoint(KRV::EDGE_const_xs(edge).start(), p);
        KRV::par_pos uv(0.0, 0.0);
        KRV::surface_const_xs(s).param(p, uv);
        // The v line through the seam's start tells which way the seam runs. In a surface
        // revolving in u the v lines are profiles; in one revolving in v they are circles around
        // the axis.
        OwnedCurve line(ParamLine(s, false, uv.u()));
        bool onLine = IsEdgeOnCurve(edge, line.get());
        line.reset();
        // Equal flags mean that the seam runs along the profile, which is accepted at any angle:
        // on a v line when revolving in u, off it when revolving in v.
        if (onLine == revolvesInU) continue;
        // A seam running around the axis must lie on the reference circle and also begin and
        // finish at that circle's ends.
        if (!IsEdgeOnCurve(edge, circle.get()) || HasEdgeEndOffCurveEnds(edge, circle.get())) return true;
    }
    return false;
}

KRV::interval AlignPeriodicRange(int direction, KRV::par_box const& limited, KRV::par_box const& period) {
    KRV::interval const& a = direction == 0 ? limited.u_range() : limited.v_range();
    KRV::interval const& pr = direction == 0 ? period.u_range() : period.v_range();
    double const tol = MathUtil::kPARAMTOLERANCE;
    double start = pr.start_pt(), end = pr.end_pt(), p = end - start;
    // A degenerate or unbounded period would never place the window: keep the range.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(a.start_pt()) || !std::isfinite(a.end_pt()) ||
        !MathUtil::IsGreaterThan(p, 0.0, tol))
        return a;
    // No single period can hold a range longer than itself, so such a range goes back unaligned.
    if (MathUtil::IsLessThan(p, a.end_pt() - a.start_pt(), tol)) return a;
    // Whole periods at once, then the tolerant steps (at most a few).
    double shift = std::floor((a.start_pt() - start) / p);
    // For a period of [0, 10] and a limited range of [23, 27] the shift is 2 and the window
    // becomes [20, 30].
    start += shift * p;
    end += shift * p;
    // Corrects the window where the limited start lies within tolerance of a boundary. A start
    // just under 30 gives [20, 30] at first, but it counts as equal to 30, so one step up gives
    // [30, 40]. The guard bounds the loop whatever the rounding does.
    for (int guard = 0; guard < 8; ++guard) {
        bool atOrBelow = MathUtil::IsGreaterThan(a.start_pt(), start, tol) || MathUtil::IsEqual(a.start_pt(), start, tol);
        if (atOrBelow && MathUtil::IsLessThan(a.start_pt(), end, tol)) break;
        double step = MathUtil::IsLessThan(a.start_pt(), start, tol) ? -p : p;
        start += step;
        end += step;
    }
    // The range crosses the window's end: [28, 33] does not fit into [20, 30]. The window then
    // starts just below the limited start, at 28 - tol, and keeps the length of one period, which
    // covers 33.
    if (MathUtil::IsLessThan(end, a.end_pt(), tol)) {
        start = a.start_pt() - tol;
        end = start + p;
    }
    return KRV::interval(start, end);
}

}  // namespace readmodel

namespace {
// Counterpart of CurveDestroyer for the working copy made in Approximated.
struct SurfaceDestroyer {
    void operator()(surface* s) const {
        if (s) KRV::surface_xs::destroy(s).set_checked();
    }
};

// Fits a B-spline to the surface and presents it over the original limits. Answers null when the
// copy or the fit cannot be made. u and v hold the range to present and are replaced when a period
// has to be aligned.
ISurfaceData* Approximated(surface const* s, IBaseData const* owner, bool* uReversed) {
    KRV::surface_const_xs xs(s);
    KRV::par_box r0 = xs.param_range();
    bool uBounded = r0.u_range().type() != KRV::interval_infinite;
    KRV::interval u = r0.u_range();
    KRV::interval v = r0.v_range();
    // The face's surface is never changed: a copy is unlimited and limited instead.
    std::unique_ptr<surface, SurfaceDestroyer> copy;
    // Borrowed: points either at the caller's surface or at the copy, which lives until the
    // function returns.
    surface const* approximated = s;
    bool periodicU = xs.periodic_u(), periodicV = xs.periodic_v();
    // A surface already periodic both ways is approximated directly. Otherwise the limits may hide
    // a period, which shows only once the copy is unlimited.
    if (!(periodicU && periodicV)) {
        copy.reset(xs.make_copy());
        if (!copy) return nullptr;
        KRV::surface_xs cxs(copy.get());
        cxs.unlimit().set_checked();
        approximated = copy.get();
        KRV::par_box f = cxs.param_range();
        bool alignU = !periodicU && cxs.periodic_u();
        bool alignV = !periodicV && cxs.periodic_v();
        // Only a direction that became periodic through unlimiting is aligned; the other one takes
        // the copy's own range. The copy is limited to the new window before the fit, so that the
        // spline covers the range presented.
        if (alignU || alignV) {
            KRV::interval lu = alignU ? readmodel::AlignPeriodicRange(0, r0, f) : f.u_range();
            KRV::interval lv = alignV ? readmodel::AlignPeriodicRange(1, r0, f) : f.v_range();
            cxs.limit(KRV::par_box(lu, lv)).set_checked();
            if (lu.type() == KRV::interval_infinite)
                uBounded = false;
            else
                u = lu;
            v = lv;
        }
    }
    double tolerance = 0.001;
    if (KRVBodyData const* body = FindOwnerBodyData(owner)) tolerance = body->LinearTolerance();
    ZKI_APPROX_SURFACE approx(approximated);
    // Keeps the fit between 1e-6 and 0.001: a body tolerance of 1e-8 is raised to 1e-6, one of
    // 0.01 is lowered to 0.001, and 1e-5 is used as it is. Without body data 0.001 applies.
    approx.set_tolerance(std::min(0.001, std::max(1e-6, tolerance)));
    bs3_surf_def* bspline = nullptr;
    double achieved = 0.0;
    approx.get_approx(bspline, achieved).set_checked();
    if (!bspline) return nullptr;
    KRV::bs3_surface_xs bs(bspline);
    KRV::interval own = bs.param_range().u_range();
    // An infinite u range cannot be presented, so the spline's own u range takes its place.
    double s0 = uBounded ? u.start_pt() : own.start_pt();
    double e0 = uBounded ? u.end_pt() : own.end_pt();
    // Reversing u makes the parametrisation right-handed, and the caller learns of it through
    // uReversed, since its u values must be mirrored as well.
    if (xs.left_handed_uv()) {
        bs.reverse_u();
        if (uReversed) *uReversed = true;
        if (uBounded) {
            KRV::interval b = bs.param_range().u_range();
            // Mirrors the limits within the spline's range: with b = [0, 10] and u = [2, 5] the
            // result is [5, 8]. The ends swap roles, which keeps start below end. v is not
            // affected.
            double s1 = b.end_pt() - u.end_pt() + b.start_pt();
            double e1 = b.end_pt() - u.start_pt() + b.start_pt();
            s0 = s1;
            e0 = e1;
        }
    }
    return new KRVSplineData(bspline, owner, KRV::par_box(KRV::interval(s0, e0), v));
}
}  // namespace

// Picks the most specific form that fits: analytic types first, then revolved, then offset, and a
// B-spline for the rest. uReversed is cleared at once and can turn true only in Approximated. A
// null surface answers null.
ISurfaceData* KRVSurfaceDataFactory(surface const* s, IBaseData const* owner, bool* uReversed) {
    if (uReversed) *uReversed = false;
    if (!s) return nullptr;
    KRV::surface_const_xs xs(s);
    switch (xs.get_type()) {
        case KRV::surface_plane: return new KRVPlaneData(s, owner);
        case KRV::surface_cone: return new KRVConeData(s, owner);
        case KRV::surface_sphere: return new KRVSphereData(s, owner);
        case KRV::surface_torus: return new KRVTorusData(s, owner);
        default: break;
    }
    KRV::position axisPoint;
    KRV::unit_vector axis;
    bool revolvesInU = false;
    if (xs.is_revolved(axisPoint, axis, revolvesInU)) {
        KRVBodyData const* body = owner ? FindOwnerBodyData(owner) : nullptr;
        // Poles rule out the revolved form only when the owning body's option says so; without
        // body data there is no veto. A surface refused here goes on to the offset test and the
        // approximation.
        bool poleVeto = body && !body->ConvertTorusWithPolesToRevolvedSurface() &&
                        readmodel::HasPoleAtProfileEnd(s, revolvesInU);
        if (!poleVeto && !readmodel::HasMisplacedRevolveSeam(owner, s, revolvesInU))
            return new KRVSurfOfRevData(s, owner);
    }
    surface const* base = nullptr;
    double distance = 0.0;
    if (KRV::spline_const_xs(s).is_offset(base, distance)) {
        KRV::position p;
        KRV::unit_vector d;
        bool flag = false;
        // An offset of a revolved base is not presented as an offset and falls through to the
        // approximation.
        if (!KRV::surface_const_xs(base).is_revolved(p, d, flag)) return new KRVOffsetSurfData(s, owner);
    }
    return Approximated(s, owner, uReversed);
}

}  // namespace GVX
