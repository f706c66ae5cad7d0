#pragma once
// ZKI_MAKE_CURVE: free-standing curves made from topology.

#include "krv/geometry.h"
#include "krv/outcome.h"
#include "krv/topology.h"

namespace ZKI_MAKE_CURVE {
// A free-standing copy of the edge's curve over the edge's range, running in the edge's
// direction (negated for a reversed edge); the caller destroys it (curve_xs::destroy).
// `approximate` asks for a B-spline approximation instead of the exact curve; the
// stand-in always answers the exact curve. Fails with KRV::err::null_argument,
// entity_not_found, or bad_geometry for an edge without curve or with an unbounded
// range; out is then null. "ZKI_MAKE_CURVE::from_edge"
outcome from_edge(EDGE* edge, bool approximate, curve*& out);
}  // namespace ZKI_MAKE_CURVE
