// ZKI_ICC: curve-curve intersection within the curves' ranges, on the engine's extrema.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <ElCLib.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeEdge.hxx>
#include <TopoDS_Edge.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Conic.hxx>
#include <Geom_Line.hxx>
#include <gp_Lin.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/intersect.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

// A curve as the engine sees it: basis and range in engine parameters; an
// unbounded end stands at +-Precision::Infinite().
struct piece {
    curve::impl const* c = nullptr;
    double lo = 0.0;
    double hi = 0.0;
    bool lo_finite = false;
    bool hi_finite = false;

    explicit piece(curve const& k) : c(&k.data()) {
        interval r = c->engine_range();
        lo_finite = r.bounded_below();
        hi_finite = r.bounded_above();
        lo = lo_finite ? r.start_pt() : -Precision::Infinite();
        hi = hi_finite ? r.end_pt() : Precision::Infinite();
    }
    gp_Pnt at(double u) const { return c->geom->Value(u); }
};

// Engine parameters of one hit on the first and the second curve.
struct hit {
    double u1;
    double u2;
};

void add_hit(std::vector<hit>& hits, double u1, double u2) { hits.push_back({u1, u2}); }

// Parallel straights: along one line they share the overlap of their ranges,
// otherwise nothing. The extrema of parallel lines are a continuum the engine
// does not enumerate.
void parallel_lines(piece const& a, piece const& b, gp_Lin const& la, gp_Lin const& lb, double tol,
                    std::vector<hit>& hits) {
    // Both lines have one direction, so the distance of a single point of b from a settles whether
    // they coincide.
    if (la.Distance(lb.Location()) > tol) return;
    // Turns a parameter on b into the parameter of the same point on a; both run by length, so the
    // ranges can be compared directly.
    auto on_a = [&](double ub) { return ElCLib::Parameter(la, lb.Location().Translated(gp_Vec(lb.Direction()) * ub)); };
    // When the lines run against each other, b's open lower end lies towards plus infinity on a.
    // The swap below restores the order: with b from 0 to 5 running backwards from a's 10, its
    // ends land at 10 and 5 and become 5 to 10; against a from 0 to 8 the overlap is 5 to 8.
    double blo = b.lo_finite ? on_a(b.lo) : (la.Direction().IsOpposite(lb.Direction(), 1e-6) ? Precision::Infinite() : -Precision::Infinite());
    double bhi = b.hi_finite ? on_a(b.hi) : (la.Direction().IsOpposite(lb.Direction(), 1e-6) ? -Precision::Infinite() : Precision::Infinite());
    if (blo > bhi) std::swap(blo, bhi);
    double lo = std::max(a.lo, blo);
    double hi = std::min(a.hi, bhi);
    // Ranges that miss each other by no more than the tolerance still count as touching.
    if (lo > hi + tol) return;
    auto finite = [](double u) { return !Precision::IsInfinite(u); };
    std::vector<double> ends;
    if (finite(lo)) ends.push_back(lo);
    // An overlap no longer than the tolerance gives one hit instead of two nearly equal ones.
    if (finite(hi) && (!finite(lo) || hi - lo > tol)) ends.push_back(hi);
    if (ends.empty()) ends.push_back(0.0);  // both unbounded along one line
    for (double u : ends) add_hit(hits, u, ElCLib::Parameter(lb, la.Location().Translated(gp_Vec(la.Direction()) * u)));
}

// An end of one curve lying on the other (touching ends are not always extrema).
void end_on_other(piece const& from, piece const& onto, bool from_is_first, double tol, std::vector<hit>& hits) {
    for (int e = 0; e < 2; ++e) {
        bool finite = e == 0 ? from.lo_finite : from.hi_finite;
        if (!finite) continue;
        double u = e == 0 ? from.lo : from.hi;
        gp_Pnt p = from.at(u);
        GeomAPI_ProjectPointOnCurve proj(p, onto.c->geom, onto.lo, onto.hi);
        // A negative distance means that nothing has been found yet.
        double best = -1.0;
        double best_u = 0.0;
        if (proj.NbPoints() > 0) {
            best = proj.LowerDistance();
            best_u = proj.LowerDistanceParameter();
        }
        // A projection finds feet of perpendiculars and may find none when the nearest point of
        // the other curve is its end, so the finite ends are measured too and win when nearer.
        for (int f = 0; f < 2; ++f) {
            bool ofinite = f == 0 ? onto.lo_finite : onto.hi_finite;
            if (!ofinite) continue;
            double v = f == 0 ? onto.lo : onto.hi;
            double d = p.Distance(onto.at(v));
            if (best < 0.0 || d < best) {
                best = d;
                best_u = v;
            }
        }
        if (best >= 0.0 && best <= tol) {
            if (from_is_first)
                add_hit(hits, u, best_u);
            else
                add_hit(hits, best_u, u);
        }
    }
}

// Bounded curves through the engine's edge-edge intersection: extrema alone miss
// crossings of a spline that has several near one line. Overlaps give their ends.
// Pairs whose extrema the engine solves in closed form (a line with a line or a
// conic, two circles): every hit is among them, the edge-edge pass is not needed.
bool closed_form(piece const& a, piece const& b) {
    bool const line_a = a.c->geom->IsKind(STANDARD_TYPE(Geom_Line));
    bool const line_b = b.c->geom->IsKind(STANDARD_TYPE(Geom_Line));
    bool const conic_a = a.c->geom->IsKind(STANDARD_TYPE(Geom_Conic));
    bool const conic_b = b.c->geom->IsKind(STANDARD_TYPE(Geom_Conic));
    if ((line_a && (line_b || conic_b)) || (line_b && conic_a)) return true;
    return a.c->geom->IsKind(STANDARD_TYPE(Geom_Circle)) && b.c->geom->IsKind(STANDARD_TYPE(Geom_Circle));
}

void bounded_pair(piece const& a, piece const& b, double tol, std::vector<hit>& hits) {
    // This pass needs edges with two finite ends, so a pair with an open end relies on the extrema
    // and the end tests in compute.
    if (!a.lo_finite || !a.hi_finite || !b.lo_finite || !b.hi_finite || closed_form(a, b)) return;
    BRepBuilderAPI_MakeEdge ma(a.c->geom, a.lo, a.hi);
    BRepBuilderAPI_MakeEdge mb(b.c->geom, b.lo, b.hi);
    if (!ma.IsDone() || !mb.IsDone()) return;
    TopoDS_Edge ea = ma.Edge();
    TopoDS_Edge eb = mb.Edge();
    BRep_Builder builder;
    // The intersection works with the sum of both edges' tolerances, so each takes half: 1e-6
    // becomes 5e-7 on each edge.
    builder.UpdateEdge(ea, tol / 2);
    builder.UpdateEdge(eb, tol / 2);
    IntTools_EdgeEdge ee(ea, eb);
    ee.Perform();
    if (!ee.IsDone()) return;
    for (int i = 1; i <= ee.CommonParts().Length(); ++i) {
        IntTools_CommonPrt const& part = ee.CommonParts()(i);
        if (part.Type() == TopAbs_VERTEX) {
            add_hit(hits, part.VertexParameter1(), part.VertexParameter2());
            continue;
        }
        // An overlap is reported by its two ends on the first curve. The parameter on the second
        // comes from projecting the point, so it does not matter which way that curve runs.
        for (double u : {part.Range1().First(), part.Range1().Last()}) {
            GeomAPI_ProjectPointOnCurve proj(a.at(u), b.c->geom, b.lo, b.hi);
            if (proj.NbPoints() > 0 && proj.LowerDistance() <= tol) add_hit(hits, u, proj.LowerDistanceParameter());
        }
    }
}

// Whether the first curve runs on the second between two parameters.
bool runs_on(piece const& a, piece const& b, double u0, double u1, double tol) {
    // Three inner points stand for the stretch: from 0 to 4 these are 1, 2 and 3. The ends are
    // left out because the caller passes hits, which already lie on both curves.
    for (double f : {0.25, 0.5, 0.75}) {
        GeomAPI_ProjectPointOnCurve proj(a.at(u0 + f * (u1 - u0)), b.c->geom, b.lo, b.hi);
        if (proj.NbPoints() == 0 || proj.LowerDistance() > tol) return false;
    }
    return true;
}

// Inside an overlap only its ends count: a hit with the curves running together on
// both sides of it is dropped.
void drop_inside_overlaps(piece const& a, piece const& b, double tol, std::vector<hit>& hits) {
    // The first and the last hit are kept in any case, so fewer than three leave nothing to drop.
    if (hits.size() < 3) return;
    std::sort(hits.begin(), hits.end(), [](hit const& x, hit const& y) { return x.u1 < y.u1; });
    std::vector<hit> kept{hits.front()};
    // Each hit is judged from the last one kept to the next in line. With an overlap from 2 to 5
    // found twice, the hits 2, 2, 5, 5 lose the middle two, since a stretch of no length counts as
    // running together; 2 and 5 remain.
    for (std::size_t i = 1; i + 1 < hits.size(); ++i) {
        bool const inside = runs_on(a, b, kept.back().u1, hits[i].u1, tol) &&
                            runs_on(a, b, hits[i].u1, hits[i + 1].u1, tol);
        if (!inside) kept.push_back(hits[i]);
    }
    kept.push_back(hits.back());
    hits.swap(kept);
}

}  // namespace

outcome ZKI_ICC::compute() {
    KRV_ENTRY("ZKI_ICC::compute", first_, second_);
    hits_.clear();
    if (!first_ || !second_) return outcome(err::null_argument);
    if (first_->data().geom.IsNull() || second_->data().geom.IsNull()) return outcome(err::bad_geometry);
    // A tolerance below the kernel's own resolution is raised to it.
    double tol = tol_ > get_resabs() ? tol_ : get_resabs();
    return occt_guarded([&]() -> outcome {
        piece a(*first_);
        piece b(*second_);
        std::vector<hit> hits;
        Handle(Geom_Line) la = Handle(Geom_Line)::DownCast(a.c->geom);
        Handle(Geom_Line) lb = Handle(Geom_Line)::DownCast(b.c->geom);
        if (!la.IsNull() && !lb.IsNull() && la->Lin().Direction().IsParallel(lb->Lin().Direction(), 1e-10)) {
            parallel_lines(a, b, la->Lin(), lb->Lin(), tol, hits);
        } else {
            GeomAPI_ExtremaCurveCurve ext(a.c->geom, b.c->geom, a.lo, a.hi, b.lo, b.hi);
            // Parallel curves, such as arcs of one circle, have no separate extrema to list; their
            // shared ends come from the tests below.
            if (!ext.Extrema().IsParallel()) {
                for (int i = 1; i <= ext.NbExtrema(); ++i) {
                    // An extremum may also be a place where the curves pass at a distance, or a
                    // greatest distance; only those within the tolerance are meetings.
                    if (ext.Distance(i) > tol) continue;
                    double u1 = 0.0;
                    double u2 = 0.0;
                    ext.Parameters(i, u1, u2);
                    add_hit(hits, u1, u2);
                }
            }
            // The same meeting may be found by several of these passes; repeats are removed when
            // the results are built.
            bounded_pair(a, b, tol, hits);
            end_on_other(a, b, true, tol, hits);
            end_on_other(b, a, false, tol, hits);
            drop_inside_overlaps(a, b, tol, hits);
        }
        // One hit per place, ordered along the first curve in kernel parameters.
        std::vector<curve_curve_int> out;
        for (hit const& h : hits) {
            gp_Pnt p1 = a.at(h.u1);
            gp_Pnt p2 = b.at(h.u2);
            // The two curves may be up to the tolerance apart here, so the point halfway between
            // them stands for the hit.
            position mid = interpolate(0.5, to_krv(p1), to_krv(p2));
            bool seen = std::any_of(out.begin(), out.end(),
                                    [&](curve_curve_int const& o) { return same_point(o.point, mid, tol); });
            if (!seen) out.push_back({mid, a.c->to_kernel(h.u1), b.c->to_kernel(h.u2)});
        }
        // Sorting comes after to_kernel, as the kernel parameter need not grow with the engine's.
        std::sort(out.begin(), out.end(),
                  [](curve_curve_int const& x, curve_curve_int const& y) { return x.param1 < y.param1; });
        // hits_ is filled as the last step, so a run that fails before it leaves the list empty.
        for (curve_curve_int const& h : out) hits_.push_back(h);
        return outcome();
    });
}

int ZKI_ICC::get_intersections(krv_array<curve_curve_int>& out) const {
    out = hits_;
    return hits_.count();
}

outcome ZKI_ICS::compute() {
    KRV_ENTRY("ZKI_ICS::compute", static_cast<void const*>(curve_), static_cast<void const*>(surface_));
    hits_.clear();
    if (!curve_ || !surface_) return outcome(KRV::err::null_argument);
    curve::impl const& c = curve_->data();
    surface::impl const& s = surface_->data();
    if (c.geom.IsNull() || s.geom.IsNull()) return outcome(KRV::err::bad_geometry);
    return KRV::detail::occt_guarded([&]() -> outcome {
        GeomAPI_IntCS hits(c.geom, s.geom);
        if (!hits.IsDone()) return outcome(KRV::err::algorithm_not_done);
        // A stretch of the curve lying on the surface cannot be given as points, so the whole
        // query fails instead of returning part of the answer.
        if (hits.NbSegments() > 0) return outcome(KRV::err::algorithm_not_done);
        std::vector<KRV::curve_surface_int> found;
        for (int i = 1; i <= hits.NbPoints(); ++i) {
            double u = 0, v = 0, w = 0;
            // u and v belong to the surface and w to the curve; only w is passed on.
            hits.Parameters(i, u, v, w);
            found.push_back({KRV::detail::to_krv(hits.Point(i)), c.to_kernel(w)});
        }
        std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.param < b.param; });
        for (auto const& h : found) hits_.push_back(h);
        return outcome();
    });
}

int ZKI_ICS::get_intersections(KRV::krv_array<KRV::curve_surface_int>& out) const {
    out = hits_;
    return static_cast<int>(hits_.size());
}
