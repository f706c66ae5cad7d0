// Test controls for geometry: direct builders, engine measures, scripted answers.
#include <limits>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Edge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"
#include "krv/testing_geometry.h"

namespace KRV::testing {

using namespace KRV::detail;

namespace {
// Builds small bodies for tests and measures them. Bodies arise in two ways: the body_builder
// links entities by hand from the top down, which allows states such as a face without loops or an
// edge without a curve, while other functions model a shape in the engine and hand it to
// `rebuilt`. Engine failures come back as a null pointer, NaN or false instead of an exception.
// The measures go the other way, from entity graph to engine shape. The scripting functions store
// a prepared answer under a name and an entity.
gp_Dir dir(vector const& v) { return gp_Dir(v.x(), v.y(), v.z()); }

// Engine calls of the builders are not kernel operations: a failure is a broken test.
template <class Make>
auto guarded(Make&& make) -> decltype(make()) {
    // The null return means `make` must yield a pointer. Engine exceptions alone are caught here;
    // others pass through to the caller.
    try {
        return make();
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// The outcome is marked as checked and dropped, so a caller learns of a failure through the body
// pointer, which starts as null. With `kernel_style` off the seam of a closed face is kept.
BODY* rebuilt(TopoDS_Shape const& shape, bool kernel_style = true) {
    BODY* body = nullptr;
    bridge::rebuild_options options;
    options.kernel_style = kernel_style;
    outcome o = bridge::rebuild(shape, body, nullptr, nullptr, options);
    o.set_checked();
    return body;
}
}  // namespace

// ---- geometry ------------------------------------------------------------------------

curve* make_straight_curve(position const& a, position const& b) {
    vector d = b - a;
    // Coincident points give no direction, and the result is null. `build_wire_body` can meet this
    // with repeated points; its edge then has no curve.
    if (d.is_zero()) return nullptr;
    // The engine normalises the direction, so its line parameter is the distance from `a`: `a`
    // lies at 0 and `b` at the length of `d`.
    return guarded([&] { return new_curve(new Geom_Line(to_gp(a), dir(d)), false, false); });
}

// `radius_axis` carries two things: its direction fixes where the parameter starts and its length
// is the radius. (3, 0, 0) with a z normal gives radius 3, starting at centre + (3, 0, 0). An
// oblique axis is projected into the circle's plane, but its full length still counts as the
// radius; one parallel to the normal gives null.
curve* make_circle_curve(position const& centre, unit_vector const& normal, vector const& radius_axis) {
    return guarded([&] {
        return new_curve(new Geom_Circle(gp_Ax2(to_gp(centre), dir(normal), dir(radius_axis)), radius_axis.len()),
                         false, false);
    });
}

surface* make_plane_surface(position const& root, unit_vector const& normal) {
    return guarded([&] { return new_surface(new Geom_Plane(to_gp(root), dir(normal)), false, false); });
}

surface* make_cylinder_surface(position const& base, unit_vector const& axis, double radius) {
    return guarded([&] {
        return new_surface(new Geom_CylindricalSurface(gp_Ax3(to_gp(base), dir(axis)), radius), false, false);
    });
}

// The poles lie along z, whatever the centre.
surface* make_sphere_surface(position const& centre, double radius) {
    return guarded([&] {
        return new_surface(new Geom_SphericalSurface(gp_Ax3(to_gp(centre), gp_Dir(0, 0, 1)), radius), false, false);
    });
}

surface* make_torus_surface(position const& centre, unit_vector const& axis, double major_radius,
                            double minor_radius) {
    return guarded([&] {
        return new_surface(new Geom_ToroidalSurface(gp_Ax3(to_gp(centre), dir(axis)), major_radius, minor_radius),
                           false, false);
    });
}

void set_left_handed(surface* s, bool left_handed) {
    // The stored flag is relative to `swapped`: on a swapped surface a request for left-handed
    // stores false, and a request for right-handed stores true.
    if (s) s->data().left_handed = left_handed != s->data().swapped;
}

curve* registered_copy(curve const* c) { return c ? copy_curve(*c, false) : nullptr; }
surface* registered_copy(surface const* s) { return s ? copy_surface(*s, false) : nullptr; }

// The two ends are separate answers for the same surface, so a later call has to give both again.
void script_approx_u_range(surface const* s, int start, int end) {
    set_scripted_answer(scripts::approx_u_start, s, start);
    set_scripted_answer(scripts::approx_u_end, s, end);
}

// ---- body_builder ----------------------------------------------------------------------

body_builder::body_builder() : body_(new BODY) {}

LUMP* body_builder::lump() {
    auto* l = new LUMP;
    body_->add_lump(l);
    return l;
}

SHELL* body_builder::shell(LUMP* lump) {
    auto* s = new SHELL;
    lump->add_shell(s);
    return s;
}

// A null surface from a failed factory call is passed on as the face's geometry, not reported
// here.
FACE* body_builder::face(SHELL* shell, surface* geometry, bool reversed) {
    auto* f = new FACE;
    f->set_geometry(geometry);
    f->set_reversed(reversed);
    shell->add_face(f);
    return f;
}

LOOP* body_builder::loop(FACE* face) {
    auto* l = new LOOP;
    face->add_loop(l);
    return l;
}

WIRE* body_builder::wire(SHELL* shell, bool closed) {
    auto* w = new WIRE;
    w->set_closed(closed);
    shell->add_wire(w);
    return w;
}

VERTEX* body_builder::vertex(position const& p) { return new VERTEX(p); }

EDGE* body_builder::edge(VERTEX* start, VERTEX* end, curve* geometry, bool reversed) {
    // With a curve or a vertex missing there are no parameters to compute, so the edge is made
    // without setting bounds.
    if (!geometry || !start || !end) {
        auto* e = new EDGE;
        e->set_start(start);
        e->set_end(end);
        e->set_geometry(geometry);
        e->set_reversed(reversed);
        return e;
    }
    curve_const_xs c(geometry);
    double ts = 0.0, te = 0.0;
    c.param(start->point(), ts);
    c.param(end->point(), te);
    // Bounds run along the curve, not along the edge. A reversed edge starts at the higher
    // parameter, so its end vertex supplies the lower bound.
    double lo = reversed ? te : ts;
    double hi = reversed ? ts : te;
    // On a closed curve the end may come before the start, or coincide with it. With period 2π, an
    // arc from 3π/2 to π/2 becomes 3π/2 to 5π/2, and an edge with one vertex at both ends gets a
    // full turn instead of an empty interval. The tolerance makes nearly equal parameters count as
    // a full turn too.
    if (c.periodic())
        while (hi <= lo + get_resabs()) hi += c.param_period();
    return edge(start, end, geometry, interval(lo, hi), reversed);
}

// The bounds are taken as given and aren't compared with the vertices.
EDGE* body_builder::edge(VERTEX* start, VERTEX* end, curve* geometry, interval const& bounds, bool reversed) {
    auto* e = new EDGE;
    e->set_start(start);
    e->set_end(end);
    e->set_geometry(geometry);
    e->set_bounds(bounds);
    e->set_reversed(reversed);
    return e;
}

COEDGE* body_builder::coedge(LOOP* loop, EDGE* edge, bool reversed) {
    auto* c = new COEDGE;
    c->set_reversed(reversed);
    loop->add_coedge(c);
    c->set_edge(edge);
    return c;
}

COEDGE* body_builder::coedge(WIRE* wire, EDGE* edge, bool reversed) {
    auto* c = new COEDGE;
    c->set_reversed(reversed);
    wire->add_coedge(c);
    c->set_edge(edge);
    return c;
}

// ---- ready-made bodies -------------------------------------------------------------------

BODY* build_sphere_without_loops(position const& centre, double radius) {
    // No loop is added: the closed surface bounds itself, and the face covers all of it.
    body_builder b;
    b.face(b.shell(b.lump()), make_sphere_surface(centre, radius));
    return b.body();
}

BODY* build_torus_without_loops(position const& centre, unit_vector const& axis, double major_radius,
                                double minor_radius) {
    body_builder b;
    b.face(b.shell(b.lump()), make_torus_surface(centre, axis, major_radius, minor_radius));
    return b.body();
}

BODY* build_seam_sheet(double radius, double height) {
    return guarded([&]() -> BODY* {
        BRepPrimAPI_MakeCylinder make(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height);
        make.Build();
        // The side face as the engine makes it, seam kept.
        return rebuilt(make.Face(), false);
    });
}

BODY* build_block_with_residue_edge(position const& low, position const& high) {
    return guarded([&]() -> BODY* {
        BRepPrimAPI_MakeBox box(to_gp(low), to_gp(high));
        double y = 0.5 * (low.y() + high.y());
        // The edge spans the middle half of the top face at mid depth: for x from 0 to 4 it runs
        // from 1 to 3. Its ends stay clear of the boundary, so it can't divide the face in two.
        double x0 = low.x() + 0.25 * (high.x() - low.x()), x1 = low.x() + 0.75 * (high.x() - low.x());
        TopoDS_Edge inside = BRepBuilderAPI_MakeEdge(gp_Pnt(x0, y, high.z()), gp_Pnt(x1, y, high.z())).Edge();
        BRepAlgoAPI_Splitter split;
        TopTools_ListOfShape args, tools;
        // The box is the argument to be split and the edge is the tool. Swapped, the edge would be
        // split by the box.
        args.Append(box.Shape());
        tools.Append(inside);
        split.SetArguments(args);
        split.SetTools(tools);
        split.Build();
        if (!split.IsDone()) return nullptr;
        return rebuilt(split.Shape());
    });
}

BODY* build_wire_body(std::vector<position> const& points, bool closed) {
    body_builder b;
    WIRE* w = b.wire(b.shell(b.lump()), closed);
    // Each vertex is made right before the edge that ends there, so that an edge is
    // built from vertices still at hand.
    std::size_t n = points.size();
    // Four points give four segments when closed and three when open. The test for zero keeps the
    // unsigned `n - 1` from wrapping round on an empty list.
    std::size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
    VERTEX* first = n > 0 ? b.vertex(points[0]) : nullptr;
    VERTEX* s = first;
    for (std::size_t i = 0; i < segments; ++i) {
        // The last segment of a closed wire ends at the first vertex itself, not at a second
        // vertex in the same place, so the ring is closed in topology too. A single closed point
        // gives one edge from that vertex to itself, without a curve.
        VERTEX* e = i + 1 < n ? b.vertex(points[i + 1]) : first;
        b.coedge(w, b.edge(s, e, make_straight_curve(s->point(), e->point())));
        s = e;
    }
    return b.body();
}

BODY* build_curveless_edge_body(position const& at) {
    body_builder b;
    WIRE* w = b.wire(b.shell(b.lump()));
    VERTEX* v = b.vertex(at);
    // One vertex serves as both ends, and the null curve takes the builder's path that sets no
    // bounds.
    b.coedge(w, b.edge(v, v, nullptr));
    return b.body();
}

BODY* build_unbounded_straight_edge(position const& root, unit_vector const& direction) {
    body_builder b;
    WIRE* w = b.wire(b.shell(b.lump()));
    VERTEX* s = b.vertex(root);
    VERTEX* e = b.vertex(root + direction);
    // Made by hand because the builder's `edge` would derive bounds from the two vertices, and
    // this edge must have none. The vertices still lie one unit apart on the line.
    auto* edge = new EDGE;
    edge->set_start(s);
    edge->set_end(e);
    edge->set_geometry(make_straight_curve(root, root + direction));
    b.coedge(w, edge);
    return b.body();
}

BODY* build_solid_with_void(position const& outer_low, position const& outer_high, position const& inner_low,
                            position const& inner_high) {
    return guarded([&]() -> BODY* {
        TopoDS_Shell outer = BRepPrimAPI_MakeBox(to_gp(outer_low), to_gp(outer_high)).Shell();
        TopoDS_Shell inner = BRepPrimAPI_MakeBox(to_gp(inner_low), to_gp(inner_high)).Shell();
        BRep_Builder bb;
        TopoDS_Solid solid;
        bb.MakeSolid(solid);
        bb.Add(solid, outer);
        // The inner shell is reversed so that its faces point into the void, away from the
        // material. The inner box has to lie within the outer one; this isn't checked.
        bb.Add(solid, inner.Reversed());
        return rebuilt(solid);
    });
}

BODY* build_spline_sided_prism(double height) {
    return guarded([&]() -> BODY* {
        TColgp_Array1OfPnt pts(1, 3);
        pts(1) = gp_Pnt(4, 0, 0);
        pts(2) = gp_Pnt(2, 1.5, 0);
        pts(3) = gp_Pnt(0, 0, 0);
        // Minimum and maximum degree are both 2. The curve runs from (4, 0, 0) back to the origin,
        // where the straight edge starts, so the two edges close into a wire.
        Handle(Geom_BSplineCurve) arc = GeomAPI_PointsToBSpline(pts, 2, 2).Curve();
        TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0));
        TopoDS_Edge spline = BRepBuilderAPI_MakeEdge(arc);
        TopoDS_Wire wire = BRepBuilderAPI_MakeWire(line, spline);
        // The flag accepts planar faces only; all points have z = 0.
        TopoDS_Face face = BRepBuilderAPI_MakeFace(wire, Standard_True);
        return rebuilt(BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, height)).Shape());
    });
}

BODY* build_torus(position const& centre, double major_radius, double minor_radius) {
    return guarded([&]() -> BODY* {
        // Unlike `build_torus_without_loops`, this one passes through the engine and `rebuilt`;
        // its axis is fixed to z.
        BRepPrimAPI_MakeTorus make(gp_Ax2(to_gp(centre), gp_Dir(0, 0, 1)), major_radius, minor_radius);
        make.Build();
        if (!make.IsDone()) return nullptr;
        return rebuilt(make.Shape());
    });
}

BODY* build_block_row(int count) {
    return guarded([&]() -> BODY* {
        BRep_Builder bb;
        TopoDS_Compound all;
        bb.MakeCompound(all);
        // Unit cubes with unit gaps: a count of 3 fills x from 0 to 1, 2 to 3 and 4 to 5. As they
        // don't touch, they stay separate solids.
        for (int i = 0; i < count; ++i)
            bb.Add(all, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), gp_Pnt(2.0 * i + 1.0, 1, 1)).Solid());
        return rebuilt(all);
    });
}

BODY* build_plate_with_holes(double size) {
    BODY* body = guarded([&]() -> BODY* {
        // `a` and `b` are fractions of the size: with size 10, (0.1, 0.3) gives a square from 1 to
        // 3 in both x and y. The corners run counter-clockwise seen from +z.
        auto square = [size](double a, double b) {
            return BRepBuilderAPI_MakePolygon(gp_Pnt(a * size, a * size, 0), gp_Pnt(b * size, a * size, 0),
                                              gp_Pnt(b * size, b * size, 0), gp_Pnt(a * size, b * size, 0),
                                              Standard_True)
                .Wire();
        };
        BRepBuilderAPI_MakeFace make(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), square(0.0, 1.0));
        // Holes must run against the outer boundary, hence the reversal.
        make.Add(TopoDS::Wire(square(0.1, 0.3).Reversed()));
        make.Add(TopoDS::Wire(square(0.6, 0.8).Reversed()));
        if (!make.IsDone()) return nullptr;
        return rebuilt(make.Face());
    });
    if (!body) return nullptr;
    FACE* face = body->lump()->shell()->face();
    // The outer loop is known by its corner at the origin; the holes begin at 0.1 of the size, so
    // none of their vertices lie there.
    std::vector<LOOP*> holes, outer;
    for (LOOP* l : face->loops()) {
        bool has_origin = false;
        for (COEDGE* c : l->coedges())
            if (c->start() && same_point(c->start()->point(), position(0, 0, 0))) has_origin = true;
        (has_origin ? outer : holes).push_back(l);
    }
    // The outer loop goes last. Code that takes the first loop for the outer one gets a hole on
    // this plate.
    holes.insert(holes.end(), outer.begin(), outer.end());
    face->set_loop_order(holes);
    return body;
}

// ---- through the engine -------------------------------------------------------------------

outcome round_trip(BODY const* body, BODY*& out) {
    KRV_ENTRY("testing::round_trip", body);
    out = nullptr;
    if (!body) return outcome(err::null_argument);
    if (!is_alive(body)) return outcome(err::entity_not_found);
    bridge::materialised m;
    outcome o = bridge::materialise(body, m);
    if (!o.ok()) return o;
    // The shape goes back unmodified, so the history is an identity over what was materialised.
    bridge::shape_history h = bridge::shape_history::identity(m);
    return bridge::rebuild(m.shape, out, &h, &m);
}

// ---- measures ------------------------------------------------------------------------------

namespace {
// NaN equals no number, so a failed measure can't be mistaken for a real zero.
double nan() { return std::numeric_limits<double>::quiet_NaN(); }

template <class Measure>
double measured(bridge::materialised const& m, Measure&& measure) {
    try {
        GProp_GProps g;
        measure(m.shape, g);
        // The engine calls the result mass whatever was measured: it is a volume or an area
        // depending on the call made in `measure`.
        return g.Mass();
    } catch (Standard_Failure const&) {
        return nan();
    }
}
}  // namespace

double volume(BODY const* body) {
    // A pointer to a result held elsewhere, not to be freed here; the `area` functions build their
    // own instead.
    bridge::materialised const* m = nullptr;
    outcome o = bridge::materialised_body(body, m);
    o.set_checked();
    if (!o.ok()) return nan();
    // The sign follows face orientation, so an inside-out solid measures negative. The last
    // argument is the relative error asked of the integration.
    return measured(*m, [](TopoDS_Shape const& s, GProp_GProps& g) { BRepGProp::VolumeProperties(s, g, 1e-9); });
}

bool is_valid(BODY const* body) {
    bridge::materialised const* m = nullptr;
    outcome o = bridge::materialised_body(body, m);
    o.set_checked();
    // A body that can't be turned into an engine shape counts as invalid, as does one on which the
    // checker throws.
    if (!o.ok()) return false;
    try {
        BRepCheck_Analyzer an(m->shape);
        return an.IsValid();
    } catch (Standard_Failure const&) {
        return false;
    }
}

double area(FACE const* face) {
    bridge::materialised m;
    outcome o = bridge::materialise(face, m);
    o.set_checked();
    if (!o.ok()) return nan();
    return measured(m, [](TopoDS_Shape const& s, GProp_GProps& g) { BRepGProp::SurfaceProperties(s, g, 1e-9); });
}

double area(BODY const* body) {
    bridge::materialised m;
    outcome o = bridge::materialise(body, m);
    o.set_checked();
    if (!o.ok()) return nan();
    // Sums all faces of the body, including those around inner voids.
    return measured(m, [](TopoDS_Shape const& s, GProp_GProps& g) { BRepGProp::SurfaceProperties(s, g, 1e-9); });
}

// ---- scripted answers -------------------------------------------------------------------------

void script_loop_external(LOOP const* loop, bool external) {
    // Answers are stored as integers, so the flag becomes 1 or 0; the shell variant below passes
    // its `kind` on unchanged.
    set_scripted_answer("is_loop_external", loop, external ? 1 : 0);
}

void script_shell_external(SHELL const* shell, int kind) { set_scripted_answer("is_shell_external", shell, kind); }

}  // namespace KRV::testing
