#pragma once
// Offset of a planar wire body in its plane.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class ZKI_OFFSET_PLANAR_WIRE {
public:
    // The wire body (one chain, open or closed) and the normal of its plane.
    ZKI_OFFSET_PLANAR_WIRE(BODY* wire, KRV::unit_vector const& normal);
    // How the offset pieces meet at the wire's corners: 0 round (arcs about the corner),
    // 1 extended to their intersection (the default), 2 extended as 1. Other values fail
    // with KRV::err::bad_argument. "ZKI_OFFSET_PLANAR_WIRE::set_gap_closure"
    outcome set_gap_closure(int type);
    // A new wire body in the default stream at `distance` from the wire in its plane: a
    // positive distance to the right of the wire's direction seen along the normal, a
    // negative one to the left. Fails with null_argument, entity_not_found, bad_argument
    // (not one chain, a zero distance or normal), algorithm_not_done when the engine
    // cannot offset it. "ZKI_OFFSET_PLANAR_WIRE::compute"
    outcome compute(double distance, BODY*& result);

private:
    BODY* wire_;
    KRV::unit_vector normal_;
    int gap_closure_ = 1;
};
