// ZKI_QUERY::is_planar: the common plane of a set of edges, from points sampled on them.
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include <algorithm>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {
gp_Lin line_through(gp_Pnt const& a, gp_Pnt const& b) { return gp_Lin(a, gp_Dir(gp_Vec(a, b))); }

// Points that lie in a plane exactly when the piece of the curve between lo and hi does:
// the ends of a straight piece, the ends and the corners of a polyline (a degree-1
// spline passes through its pole at each inner knot), samples of anything else.
void add_points(Handle(Geom_Curve) const& g, double lo, double hi, std::vector<gp_Pnt>& points) {
    Handle(Standard_Type) const& type = g->DynamicType();
    if (type == STANDARD_TYPE(Geom_Line)) {
        points.push_back(g->Value(lo));
        points.push_back(g->Value(hi));
        return;
    }
    if (type == STANDARD_TYPE(Geom_BSplineCurve)) {
        auto const* poly = static_cast<Geom_BSplineCurve const*>(g.get());
        if (poly->Degree() == 1 && !poly->IsRational() && !poly->IsPeriodic() && poly->NbPoles() == poly->NbKnots()) {
            double const a = std::min(lo, hi), b = std::max(lo, hi);
            points.push_back(g->Value(lo));
            for (int k = 1; k <= poly->NbKnots(); ++k)
                if (poly->Knot(k) > a && poly->Knot(k) < b) points.push_back(poly->Pole(k));
            points.push_back(g->Value(hi));
            return;
        }
    }
    for (int k = 0; k <= 8; ++k) points.push_back(g->Value(lo + (hi - lo) * k / 8.0));
}
}  // namespace

namespace ZKI_QUERY {

outcome is_planar(int count, EDGE* const* edges, int& kind, KRV::position& point, KRV::unit_vector& normal) {
    KRV_ENTRY("ZKI_QUERY::is_planar", count);
    kind = 0;
    if (count <= 0 || !edges) return outcome(KRV::err::null_argument);
    double tol = KRV::get_resabs();
    return KRV::detail::occt_guarded([&]() -> outcome {
        std::vector<gp_Pnt> points;
        points.reserve(9 * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            EDGE* e = edges[i];
            if (!e) return outcome(KRV::err::null_argument);
            if (!KRV::is_alive(e)) return outcome(KRV::err::entity_not_found);
            if (!e->geometry()) return outcome(KRV::err::bad_geometry);
            curve::impl const& c = e->geometry()->data();
            KRV::interval b = e->bounds();
            if (!b.finite()) return outcome(KRV::err::bad_geometry);
            double lo = c.to_engine(b.start_pt()), hi = c.to_engine(b.end_pt());
            add_points(c.geom, lo, hi, points);
            tol = std::max(tol, e->tolerance());
        }
        // Points on one line fix no plane.
        gp_Pnt const& a = points.front();
        auto far = std::max_element(points.begin(), points.end(), [&a](gp_Pnt const& p, gp_Pnt const& q) {
            return a.SquareDistance(p) < a.SquareDistance(q);
        });
        bool collinear = true;
        if (a.Distance(*far) > tol) {
            gp_Lin line = line_through(a, *far);
            for (gp_Pnt const& p : points) collinear = collinear && line.Distance(p) <= tol;
        }
        if (collinear) {
            kind = 1;
            return outcome();
        }
        // The plane through the first point, the farthest one and the one farthest off their line.
        gp_Lin const line = line_through(a, *far);
        gp_Pnt const* c = &points.front();
        double off = -1.0;
        for (gp_Pnt const& p : points) {
            double d = line.SquareDistance(p);
            if (d > off) off = d, c = &p;
        }
        gp_Pln pln(a, gp_Dir(gp_Vec(a, *far).Crossed(gp_Vec(a, *c))));
        for (gp_Pnt const& p : points)
            if (pln.Distance(p) > tol) return outcome();
        kind = 2;
        point = KRV::detail::to_krv(pln.Location());
        normal = KRV::detail::to_krv(pln.Axis().Direction());
        return outcome();
    });
}

}  // namespace ZKI_QUERY
