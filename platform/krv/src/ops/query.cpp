// ZKI_QUERY: topology lists in kernel order, points, loop and shell classification,
// face parameter ranges.
#include <BRepClass3d.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <BRepTools.hxx>
#include <cmath>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {

template <class Owner>
outcome check(Owner* owner) {
    if (!owner) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(owner)) return outcome(KRV::err::entity_not_found);
    return {};
}

template <class Kind, class Owner>
outcome list(Owner* owner, KRV::krv_array<Kind*>& out) {
    out.clear();
    outcome o = check(owner);
    if (!o.ok()) return o;
    std::vector<Kind*> items;
    KRV::detail::collect(static_cast<Owner const*>(owner), items);
    out.reserve(items.size());
    for (Kind* k : items) out.push_back(k);
    return {};
}

}  // namespace

namespace ZKI_QUERY {

outcome get_lumps(BODY* body, KRV::krv_array<LUMP*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_lumps", body);
    return list(body, out);
}

outcome get_shells(BODY* body, KRV::krv_array<SHELL*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_shells", body);
    return list(body, out);
}

outcome get_shells(LUMP* lump, KRV::krv_array<SHELL*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_shells", lump);
    return list(lump, out);
}

outcome get_faces(BODY* body, KRV::krv_array<FACE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_faces", body);
    return list(body, out);
}

outcome get_faces(LUMP* lump, KRV::krv_array<FACE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_faces", lump);
    return list(lump, out);
}

outcome get_faces(SHELL* shell, KRV::krv_array<FACE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_faces", shell);
    return list(shell, out);
}

outcome get_loops(FACE* face, KRV::krv_array<LOOP*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_loops", face);
    return list(face, out);
}

outcome get_loops(BODY* body, KRV::krv_array<LOOP*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_loops", body);
    return list(body, out);
}

outcome get_coedges(LOOP* loop, KRV::krv_array<COEDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_coedges", loop);
    return list(loop, out);
}

outcome get_coedges(WIRE* wire, KRV::krv_array<COEDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_coedges", wire);
    return list(wire, out);
}

outcome get_coedges(EDGE* edge, KRV::krv_array<COEDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_coedges", edge);
    out.clear();
    outcome o = check(edge);
    if (!o.ok()) return o;
    for (COEDGE* c : edge->coedges()) out.push_back(c);
    return {};
}

outcome get_coedges(FACE* face, KRV::krv_array<COEDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_coedges", face);
    return list(face, out);
}

outcome get_coedges(BODY* body, KRV::krv_array<COEDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_coedges", body);
    return list(body, out);
}

outcome get_edges(BODY* body, KRV::krv_array<EDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_edges", body);
    return list(body, out);
}

outcome get_edges(SHELL* shell, KRV::krv_array<EDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_edges", shell);
    return list(shell, out);
}

outcome get_edges(FACE* face, KRV::krv_array<EDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_edges", face);
    return list(face, out);
}

outcome get_edges(LOOP* loop, KRV::krv_array<EDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_edges", loop);
    return list(loop, out);
}

outcome get_edges(WIRE* wire, KRV::krv_array<EDGE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_edges", wire);
    return list(wire, out);
}

outcome get_vertices(BODY* body, KRV::krv_array<VERTEX*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_vertices", body);
    return list(body, out);
}

outcome get_vertices(FACE* face, KRV::krv_array<VERTEX*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_vertices", face);
    return list(face, out);
}

outcome get_vertices(EDGE* edge, KRV::krv_array<VERTEX*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_vertices", edge);
    return list(edge, out);
}

outcome get_wires(BODY* body, KRV::krv_array<WIRE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_wires", body);
    return list(body, out);
}

outcome get_wires(SHELL* shell, KRV::krv_array<WIRE*>& out) {
    KRV_ENTRY("ZKI_QUERY::get_wires", shell);
    return list(shell, out);
}

outcome get_point(VERTEX* vertex, KRV::position& out) {
    KRV_ENTRY("ZKI_QUERY::get_point", vertex);
    outcome o = check(vertex);
    if (!o.ok()) return o;
    out = vertex->point();
    return {};
}

outcome is_loop_external(LOOP* loop, bool& external) {
    KRV_ENTRY("ZKI_QUERY::is_loop_external", loop);
    outcome o = check(loop);
    if (!o.ok()) return o;
    if (auto answer = KRV::testing::scripted_answer("is_loop_external", loop)) {
        external = *answer != 0;
        return {};
    }
    FACE* face = loop->face();
    if (!face) return outcome(KRV::err::bad_topology);
    if (face->loops().size() == 1) {
        external = true;
        return {};
    }
    KRV::bridge::materialised m;
    o = KRV::bridge::materialise(face, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopoDS_Face tf = TopoDS::Face(m.find(face)->Oriented(TopAbs_FORWARD));
        // Parameter-space box of each loop from the p-curves of its edges.
        auto box_of = [&](LOOP const* l) {
            Bnd_Box2d b;
            for (COEDGE const* c : l->coedges()) {
                TopoDS_Shape const* s = m.find(c);
                if (!s) continue;
                double f, t;
                Handle(Geom2d_Curve) c2d = BRep_Tool::CurveOnSurface(TopoDS::Edge(*s), tf, f, t);
                if (!c2d.IsNull()) BndLib_Add2dCurve::Add(c2d, f, t, 0.0, b);
            }
            return b;
        };
        Bnd_Box2d mine = box_of(loop);
        if (mine.IsVoid()) return outcome(KRV::err::bad_geometry);
        double u0, v0, u1, v1;
        mine.Get(u0, v0, u1, v1);
        double tol = KRV::get_resabs();
        external = true;
        for (LOOP const* other : face->loops()) {
            if (other == loop) continue;
            Bnd_Box2d b = box_of(other);
            if (b.IsVoid()) continue;
            double a0, b0, a1, b1;
            b.Get(a0, b0, a1, b1);
            bool inside = a0 <= u0 + tol && u1 <= a1 + tol && b0 <= v0 + tol && v1 <= b1 + tol;
            bool same = std::fabs(a0 - u0) <= tol && std::fabs(a1 - u1) <= tol && std::fabs(b0 - v0) <= tol &&
                        std::fabs(b1 - v1) <= tol;
            if (inside && !same) external = false;
        }
        return outcome();
    });
}

outcome is_shell_external(SHELL* shell, int& kind) {
    KRV_ENTRY("ZKI_QUERY::is_shell_external", shell);
    outcome o = check(shell);
    if (!o.ok()) return o;
    if (auto answer = KRV::testing::scripted_answer("is_shell_external", shell)) {
        kind = *answer;
        return {};
    }
    kind = 0;
    LUMP* lump = shell->lump();
    if (!lump || shell->faces().empty() || KRV::SHELL_const_xs(shell).is_sheet()) return {};
    int closed = 0;
    for (SHELL const* s : lump->shells())
        if (!s->faces().empty() && !KRV::SHELL_const_xs(s).is_sheet()) ++closed;
    if (closed == 1) {
        kind = 1;
        return {};
    }
    BODY* body = lump->body();
    if (!body) return outcome(KRV::err::bad_topology);
    KRV::bridge::materialised m;
    o = KRV::bridge::materialise(body, m, false);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        TopoDS_Shape const* solid = m.find(lump);
        TopoDS_Shape const* mine = m.find(shell);
        if (!solid || !mine || solid->ShapeType() != TopAbs_SOLID) return outcome(KRV::err::bad_topology);
        TopoDS_Shell outer = BRepClass3d::OuterShell(TopoDS::Solid(*solid));
        kind = outer.IsSame(*mine) ? 1 : 2;
        return outcome();
    });
}

outcome param_range(FACE* face, KRV::par_box& range) {
    KRV_ENTRY("ZKI_QUERY::param_range", face);
    outcome o = check(face);
    if (!o.ok()) return o;
    if (!face->geometry()) return outcome(KRV::err::bad_geometry);
    if (face->loops().empty()) {
        range = face->geometry()->data().range();
        return {};
    }
    KRV::bridge::materialised m;
    o = KRV::bridge::materialise(face, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(TopoDS::Face(*m.find(face)), u0, u1, v0, v1);
        range = KRV::par_box(KRV::interval(u0, u1), KRV::interval(v0, v1));
        return outcome();
    });
}

}  // namespace ZKI_QUERY
