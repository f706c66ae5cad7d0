// ZKI_BBOX::get_box of a curve, and ZKI_MAKE_CURVE::from_edge.
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Curve.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/make_curve.h"
#include "krv/operations.h"
#include "krv/testing.h"

// Bounds a curve with a box and turns an edge into a free-standing curve. Both need a finite range
// and report bad geometry without one. get_box writes its result only on success, whereas
// from_edge sets it to null at the start.
outcome ZKI_BBOX::get_box(curve const& c, KRV::box& out) {
    KRV_ENTRY("ZKI_BBOX::get_box", &c);
    curve::impl const& d = c.data();
    KRV::interval r = d.engine_range();
    if (!r.finite()) return outcome(KRV::err::bad_geometry);
    return KRV::detail::occt_guarded([&]() -> outcome {
        Bnd_Box b;
        // The optimal variant fits the curve itself rather than its poles, and the tolerance of 0
        // adds no margin.
        BndLib_Add3dCurve::AddOptimal(GeomAdaptor_Curve(d.geom, r.start_pt(), r.end_pt()), 0.0, b);
        if (b.IsVoid()) return outcome(KRV::err::bad_geometry);
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        out = KRV::box(KRV::position(x0, y0, z0), KRV::position(x1, y1, z1));
        return outcome();
    });
}

outcome ZKI_MAKE_CURVE::from_edge(EDGE* edge, bool, curve*& out) {
    KRV_ENTRY("ZKI_MAKE_CURVE::from_edge", edge);
    out = nullptr;
    if (!edge) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(edge)) return outcome(KRV::err::entity_not_found);
    if (!edge->geometry()) return outcome(KRV::err::bad_geometry);
    KRV::interval range = edge->bounds();
    if (!range.finite()) return outcome(KRV::err::bad_geometry);
    curve* copy = KRV::curve_const_xs(edge->geometry()).make_copy();
    if (!copy) return outcome(KRV::err::bad_geometry);
    KRV::curve_xs xs(copy);
    // The limits go on before any negation, while the copy still runs in the direction of the
    // edge's geometry.
    outcome o = xs.limit(range);
    if (!o.ok()) {
        // The copy belongs to this function until it is handed out, so a failed limit has to
        // destroy it here.
        KRV::curve_xs::destroy(copy);
        return o;
    }
    if (edge->reversed()) xs.negate();
    out = copy;
    return {};
}
