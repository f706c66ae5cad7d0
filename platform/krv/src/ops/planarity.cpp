// ZKI_QUERY::is_planar: the common plane of a set of edges, found by the engine.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include <algorithm>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace ZKI_QUERY {

outcome is_planar(int count, EDGE* const* edges, int& kind, KRV::position& point, KRV::unit_vector& normal) {
    KRV_ENTRY("ZKI_QUERY::is_planar", count);
    kind = 0;
    if (count <= 0 || !edges) return outcome(KRV::err::null_argument);
    double tol = KRV::get_resabs();
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        std::vector<gp_Pnt> points;
        for (int i = 0; i < count; ++i) {
            EDGE* e = edges[i];
            if (!e) return outcome(KRV::err::null_argument);
            if (!KRV::is_alive(e)) return outcome(KRV::err::entity_not_found);
            if (!e->geometry()) return outcome(KRV::err::bad_geometry);
            curve::impl const& c = e->geometry()->data();
            KRV::interval b = e->bounds();
            if (!b.finite()) return outcome(KRV::err::bad_geometry);
            double lo = c.to_engine(b.start_pt()), hi = c.to_engine(b.end_pt());
            BRepBuilderAPI_MakeEdge me(c.geom, std::min(lo, hi), std::max(lo, hi));
            if (!me.IsDone()) return outcome(KRV::err::bad_geometry);
            builder.Add(all, me.Edge());
            for (int k = 0; k <= 8; ++k) points.push_back(c.geom->Value(lo + (hi - lo) * k / 8.0));
            tol = std::max(tol, e->tolerance());
        }
        // Points on one line fix no plane.
        gp_Pnt const& a = points.front();
        auto far = std::max_element(points.begin(), points.end(),
                                    [&a](gp_Pnt const& p, gp_Pnt const& q) { return a.Distance(p) < a.Distance(q); });
        bool collinear = true;
        if (a.Distance(*far) > tol) {
            gp_Lin line(a, gp_Dir(gp_Vec(a, *far)));
            for (gp_Pnt const& p : points) collinear = collinear && line.Distance(p) <= tol;
        }
        if (collinear) {
            kind = 1;
            return outcome();
        }
        BRepLib_FindSurface find(all, tol, Standard_True);
        if (!find.Found()) return outcome();
        Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(find.Surface());
        if (plane.IsNull()) return outcome();
        gp_Pln pln = plane->Pln();
        kind = 2;
        point = KRV::detail::to_krv(pln.Location());
        normal = KRV::detail::to_krv(pln.Axis().Direction());
        return outcome();
    });
}

}  // namespace ZKI_QUERY
