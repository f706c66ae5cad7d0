// ZKI_BOOL_TOOLS::imprint: a face split along a curve, its body rebuilt in place.
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/imprint.h"
#include "krv/testing.h"

namespace {

// The tool as an engine edge in the body's space.
TopoDS_Shape tool_edge(curve const& tool, KRV::interval const& range, KRV::transf const* placement) {
    curve::impl const& d = tool.data();
    // The mapping to engine parameters may turn the range round, so the ends are ordered before
    // the edge is made: ends that map to 5 and -5 give an edge from -5 to 5.
    double a = d.to_engine(range.start_pt()), b = d.to_engine(range.end_pt());
    TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(d.geom, std::min(a, b), std::max(a, b)).Edge();
    if (!placement || placement->identity()) return edge;
    // The tool is given outside the body's placement, so the inverse brings it into the space of
    // the body's shape. engine_transform tells which form to use: trsf when it returns true,
    // otherwise general, which can also hold a scaling that differs by axis.
    KRV::transf inverse = placement->inverse();
    gp_Trsf trsf;
    gp_GTrsf general;
    if (KRV::bridge::engine_transform(inverse, trsf, general))
        return BRepBuilderAPI_Transform(edge, trsf, Standard_True).Shape();
    return BRepBuilderAPI_GTransform(edge, general, Standard_True).Shape();
}

// Whether the edge runs along the curve: its ends and its middle lie on it.
bool runs_along(EDGE const* edge, KRV::curve_const_xs const& tool, KRV::transf const* placement) {
    if (!edge->geometry() || !edge->start() || !edge->end()) return false;
    KRV::interval b = edge->bounds();
    if (!b.finite()) return false;
    KRV::position mid;
    if (KRV::curve_const_xs(edge->geometry()).evaluate(b.mid_pt(), mid) < 0) return false;
    KRV::position points[] = {edge->start()->point(), edge->end()->point(), mid};
    for (KRV::position p : points) {
        // The edge's points are in the body's space and the tool is not, so here the points go out
        // through the placement, the opposite way to tool_edge.
        if (placement) p = p * *placement;
        if (!tool.test_point_tol(p, KRV::get_resabs())) return false;
    }
    return true;
}

}  // namespace

// The face serves to find the body; the splitter then takes the body's whole shape. new_edges is
// emptied before the arguments are checked, so a refused call leaves it empty.
outcome ZKI_BOOL_TOOLS::imprint(FACE* face, curve* tool, KRV::krv_array<EDGE*>& new_edges, int options) {
    KRV_ENTRY("ZKI_BOOL_TOOLS::imprint", face, options);
    new_edges.clear();
    if (!face || !tool) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    BODY* body = KRV::owning_body(face);
    if (!body) return outcome(KRV::err::bad_topology);
    KRV::interval range = KRV::curve_const_xs(tool).param_range();
    // Written as a negation so that a NaN length is refused together with zero and negative ones.
    if (!range.finite() || !(range.length() > 0.0) || tool->data().geom.IsNull())
        return outcome(KRV::err::bad_argument);
    KRV::transf const* placement = body->transform();
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(body, m, false);
    if (!o.ok()) return o;
    o = KRV::detail::occt_guarded([&]() -> outcome {
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(m.shape);
        tools.Append(tool_edge(*tool, range, placement));
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        if (!splitter.IsDone() || splitter.HasErrors()) return outcome(KRV::err::algorithm_not_done);
        // A curve that cuts nothing leaves the body, and its entities, as they are.
        bool touched = false;
        // One face deleted or modified is enough, so the search stops at the first.
        for (TopExp_Explorer f(m.shape, TopAbs_FACE); f.More() && !touched; f.Next())
            touched = splitter.IsDeleted(f.Current()) || !splitter.Modified(f.Current()).IsEmpty();
        if (!touched) return outcome();
        KRV::bridge::shape_history history = KRV::bridge::shape_history::of(splitter, m);
        KRV::bridge::rebuild_options into;
        // Naming the body here sends the result into it instead of into a new one.
        into.into = body;
        BODY* out = nullptr;
        return KRV::bridge::rebuild(splitter.Shape(), out, &history, &m, into);
    });
    if (!o.ok()) return o;
    KRV::curve_const_xs along(tool);
    // The body's edges are tested after the split, so an edge that already ran along the curve is
    // listed too, even when nothing was cut.
    for (EDGE* edge : KRV::entity_iterator<BODY, EDGE>(body))
        if (runs_along(edge, along, placement)) new_edges.push_back(edge);
    return {};
}
