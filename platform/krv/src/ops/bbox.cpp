// ZKI_BBOX: the tight box of a body in model space.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include "bridge/bridge.h"
#include "geometry/occt_convert.h"
#include "krv/operations.h"
#include "krv/testing.h"

outcome ZKI_BBOX::get_box(BODY* body, KRV::box& out) {
    KRV_ENTRY("ZKI_BBOX::get_box", body);
    if (!body) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(body)) return outcome(KRV::err::entity_not_found);
    if (body->lumps().empty()) return outcome(KRV::err::bad_topology);
    KRV::bridge::materialised const* m = nullptr;
    outcome o = KRV::bridge::materialised_body(body, m);
    if (!o.ok()) return o;
    return KRV::detail::occt_guarded([&]() -> outcome {
        // AddOptimal: the plain box is enlarged by tolerances and loose on B-splines.
        Bnd_Box b;
        BRepBndLib::AddOptimal(m->shape, b, Standard_False, Standard_False);
        if (b.IsVoid()) return outcome(KRV::err::bad_topology);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        out = KRV::box(KRV::position(x0, y0, z0), KRV::position(x1, y1, z1));
        return outcome();
    });
}
