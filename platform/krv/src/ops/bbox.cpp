// ZKI_BBOX: the tight box of a body or a face in model space.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/operations.h"
#include "krv/testing.h"

namespace {

outcome tight_box(TopoDS_Shape const& shape, KRV::box& out) {
    return KRV::detail::occt_guarded([&]() -> outcome {
        // AddOptimal: the plain box is enlarged by tolerances and loose on B-splines.
        Bnd_Box b;
        // The two Standard_False keep a stored triangulation and the shape's tolerances out of the
        // result.
        BRepBndLib::AddOptimal(shape, b, Standard_False, Standard_False);
        // A shape without any geometry leaves the box void, and Get() would throw on it.
        if (b.IsVoid()) return outcome(KRV::err::bad_topology);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        out = KRV::box(KRV::position(x0, y0, z0), KRV::position(x1, y1, z1));
        return outcome();
    });
}

}  // namespace

outcome ZKI_BBOX::get_box(BODY* body, KRV::box& out) {
    KRV_ENTRY("ZKI_BBOX::get_box", body);
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    // An empty body has no extent to report, so this is an error and `out` keeps its value.
    if (body->lumps().empty()) return outcome(KRV::err::bad_topology);
    KRV::bridge::materialised const* m = nullptr;
    // `m` points into the body's cache, which lasts until the body is asked for again or deleted,
    // so it is used at once.
    outcome o = KRV::bridge::materialised_body(body, m);
    if (!o.ok()) return o;
    return tight_box(m->shape, out);
}

outcome ZKI_BBOX::get_box(FACE* face, KRV::box& out) {
    KRV_ENTRY("ZKI_BBOX::get_box", face);
    if (!face) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(face)) return outcome(KRV::err::entity_not_found);
    KRV::bridge::materialised m;
    outcome o = KRV::bridge::materialise(face, m);
    if (!o.ok()) return o;
    BODY const* owner = KRV::owning_body(face);
    KRV::transf const* placement = owner ? owner->transform() : nullptr;
    // Without an owning body, or with no real transform on it, the face already lies in model
    // space.
    if (!placement || placement->identity()) return tight_box(m.shape, out);
    return KRV::detail::occt_guarded([&]() -> outcome {
        gp_Trsf trsf;
        gp_GTrsf general;
        // The face is moved before it is measured, because turning a finished box loosens it: a
        // disc of diameter 1 turned by 45 degrees still needs a box of 1, but its turned box would
        // need 1.414. A gp_Trsf cannot hold a stretch along one axis, so such a transform goes
        // through gp_GTrsf.
        TopoDS_Shape placed = KRV::bridge::engine_transform(*placement, trsf, general)
                                  ? BRepBuilderAPI_Transform(m.shape, trsf, Standard_False).Shape()
                                  : BRepBuilderAPI_GTransform(m.shape, general, Standard_True).Shape();
        return tight_box(placed, out);
    });
}
