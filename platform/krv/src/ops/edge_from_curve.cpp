// ZKI_CONSTRUCT::edge_from_curve: an edge with its own copy of a curve.
#include "geometry/geometry_impl.h"
#include "krv/construct.h"
#include "krv/geometry.h"
#include "krv/testing.h"

namespace ZKI_CONSTRUCT {

// Checks everything before allocating: the curve must be alive, the range finite and longer than
// resabs, and both ends must evaluate, so an error returns with edge null and no entity left
// behind. A null range means the curve's whole parameter range.
outcome edge_from_curve(curve const* geometry, EDGE*& edge, KRV::interval const* range, int policy) {
    KRV_ENTRY("ZKI_CONSTRUCT::edge_from_curve", geometry, policy);
    edge = nullptr;
    if (!geometry) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(geometry)) return outcome(KRV::err::entity_not_found);
    KRV::curve_const_xs c(geometry);
    KRV::interval own = c.param_range();
    KRV::interval bounds = range ? *range : own;
    // An engine edge on an unlimited line would be infinite: refused here.
    if (!bounds.finite() || bounds.empty() || bounds.length() <= KRV::get_resabs()) return outcome(KRV::err::bad_argument);
    double tol = KRV::get_resabs();
    // Only bounded sides are tested, each with a slack of resabs: on a curve over [0, 10], a start
    // of 0 - tol passes and is kept unclamped.
    if (own.bounded_below() && bounds.start_pt() < own.start_pt() - tol) return outcome(KRV::err::bad_argument);
    if (own.bounded_above() && bounds.end_pt() > own.end_pt() + tol) return outcome(KRV::err::bad_argument);
    KRV::position a, b;
    if (c.evaluate(bounds.start_pt(), a) < 0 || c.evaluate(bounds.end_pt(), b) < 0)
        return outcome(KRV::err::evaluation_failed);
    curve* copy = KRV::detail::copy_curve(*geometry, false);
    if (!copy) return outcome(KRV::err::bad_geometry);
    VERTEX* start = new VERTEX(a);
    // Coincident ends share one vertex, so a full circle becomes a closed edge with start() ==
    // end().
    VERTEX* end = KRV::same_point(a, b) ? start : new VERTEX(b);
    edge = new EDGE();
    edge->set_geometry(copy);
    edge->set_bounds(bounds);
    edge->set_start(start);
    edge->set_end(end);
    return {};
}

}  // namespace ZKI_CONSTRUCT
