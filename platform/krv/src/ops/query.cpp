// ZKI_QUERY: topology lists in kernel order, points, loop and shell classification,
// face parameter ranges.
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <BRepTools.hxx>
#include <cmath>

#include "bridge/bridge.h"
#include "bridge/uv_loop.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {

// The gate shared by the queries here. Null is tested first, so is_alive is never handed a null
// pointer.
template <class Owner>
outcome check(Owner* owner) {
    if (!owner) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(owner)) return outcome(KRV::err::entity_not_found);
    return {};
}

// Both types are deduced from the arguments and together pick the collect overload: a LUMP with an
// array of FACE pointers gathers the faces of that lump. out is cleared before the check, so a
// failed call leaves it empty rather than holding old entries.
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

// This and most list queries below differ only in the types they pass to list. A further pair of
// owner and kind needs a matching collect overload.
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

// Reads the edge's own coedge list instead of going through list, so it has to clear and check for
// itself.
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

// Unlike the list queries, a failure leaves out untouched.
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
    // A scripted answer wins over the geometry, but only after the check, so a null or dead loop
    // still fails. Any nonzero answer means external.
    if (auto answer = KRV::testing::scripted_answer("is_loop_external", loop)) {
        external = *answer != 0;
        return {};
    }
    FACE* face = loop->face();
    if (!face || !face->geometry()) return outcome(KRV::err::bad_topology);
    return KRV::detail::occt_guarded([&]() -> outcome {
        // From the loop's own winding in the surface's parameters: a loop round a
        // period is not external; a loop through poles bounds the face from outside;
        // otherwise it is external when it runs counter-clockwise seen from the
        // face's normal.
        surface::impl const& d = face->geometry()->data();
        KRV::bridge::uv_loop l = KRV::bridge::walk(KRV::bridge::uv_uses(loop, d.geom), d.geom);
        // A walk that did not complete gives no area or winding to judge by.
        if (!l.complete) return outcome(KRV::err::bad_geometry);
        // A reversed face and a left-handed surface each flip the sense, and both together cancel
        // out. With an area of 4, a face that is only reversed yields -4 and the loop is not
        // external; if the surface is left-handed as well, 4 stands and it is.
        bool engine_reversed = face->reversed() != d.left_handed;
        // Wrapping overrules everything else, poles included. Without poles, a zero area counts as
        // not external.
        external = !l.wraps() && (!l.poles.empty() || (engine_reversed ? -l.area : l.area) > 0.0);
        return outcome();
    });
}

namespace {
// A point of the shell: a vertex, else a point of its first face's surface.
gp_Pnt point_of(SHELL const* shell) {
    // Takes the first vertex found; loops without a start coedge or start vertex are passed over.
    for (FACE const* f : shell->faces())
        for (LOOP const* l : f->loops())
            if (COEDGE const* c = l->start(); c && c->start()) return KRV::detail::to_gp(c->start()->point());
    // Reached when no loop offers a vertex, as with a whole sphere. The shell needs at least one
    // face with geometry here; the caller has already turned away shells without faces. For a
    // range of 0 to 6 by -1 to 1 the point is that at (3, 0).
    FACE const* f = shell->face();
    KRV::par_box r = f->geometry()->data().range();
    return f->geometry()->data().geom->Value(r.u_range().mid_pt(), r.v_range().mid_pt());
}
}  // namespace

// kind is 0 for a shell that is a sheet, has no faces or belongs to no lump, 1 for an external one
// and 2 for one lying inside another shell. It is an answer only when the outcome is ok, as it may
// already be set when a later step fails.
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
    std::vector<SHELL const*> others;
    for (SHELL const* s : lump->shells())
        if (s != shell && !s->faces().empty() && !KRV::SHELL_const_xs(s).is_sheet()) others.push_back(s);
    // A lone closed shell has nothing to lie inside, so the body need not be materialised.
    if (others.empty()) {
        kind = 1;
        return {};
    }
    BODY* body = lump->body();
    if (!body) return outcome(KRV::err::bad_topology);
    KRV::bridge::materialised const* m = nullptr;
    o = KRV::bridge::materialised_body(body, m, false);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        // By containment: a shell inside another closed shell of its lump bounds a void.
        gp_Pnt p = point_of(shell);
        BRep_Builder bb;
        kind = 1;
        for (SHELL const* other : others) {
            TopoDS_Shape const* ts = m->find(other);
            if (!ts) return outcome(KRV::err::bad_topology);
            // Each other shell becomes a solid of its own, oriented so that its finite side is the
            // inside. The faces of a void shell point the other way; left so, the solid would be
            // everything outside the void, and the outer shell's vertex would test as inside it.
            TopoDS_Solid solid;
            bb.MakeSolid(solid);
            bb.Add(solid, *ts);
            BRepLib::OrientClosedSolid(solid);
            BRepClass3d_SolidClassifier inside(solid, p, KRV::get_resabs());
            // One point decides for the whole shell, which relies on shells of a lump not
            // crossing. Touching within the tolerance is not inside. The loop runs on after a hit,
            // so a shell that cannot be found still makes the call fail.
            if (inside.State() == TopAbs_IN) kind = 2;
        }
        return outcome();
    });
}

outcome param_range(FACE* face, KRV::par_box& range) {
    KRV_ENTRY("ZKI_QUERY::param_range", face);
    outcome o = check(face);
    if (!o.ok()) return o;
    if (!face->geometry()) return outcome(KRV::err::bad_geometry);
    // With no loops to trim it, the face covers its surface, whose range is already in kernel
    // parameters and needs no conversion.
    if (face->loops().empty()) {
        range = face->geometry()->data().kernel_range();
        return {};
    }
    // Declared outside the branch because m may point to it until the function ends.
    KRV::bridge::materialised own;
    KRV::bridge::materialised const* m = nullptr;
    // A face within a body is looked up in the body's shape; one without a body is materialised
    // alone.
    if (BODY* body = KRV::owning_body(face)) {
        o = KRV::bridge::materialised_body(body, m, false);
    } else {
        o = KRV::bridge::materialise(face, own);
        m = &own;
    }
    // Serves both branches; m may be used only after it.
    if (!o.ok()) return o;
    TopoDS_Shape const* tf = m->find(face);
    if (!tf) return outcome(KRV::err::bad_topology);
    return KRV::detail::occt_guarded([&]() -> outcome {
        double u0, u1, v0, v1;
        // The bounds come from the face's trimmed boundary in engine parameters, so they must pass
        // through to_kernel before they reach the caller.
        BRepTools::UVBounds(TopoDS::Face(*tf), u0, u1, v0, v1);
        range = face->geometry()->data().to_kernel(KRV::par_box(KRV::interval(u0, u1), KRV::interval(v0, v1)));
        return outcome();
    });
}

}  // namespace ZKI_QUERY
