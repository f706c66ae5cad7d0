#pragma once
// Sweep of a planar face along a wire path, the face kept perpendicular to the path.

#include "krv/outcome.h"
#include "krv/topology.h"

class ZKI_PERP_SWEEP {
public:
    // The face to sweep (planar, with its holes, placed where the path starts) and the
    // path (a wire body of one unbranched chain). Fails with KRV::err::null_argument or
    // entity_not_found; nothing is kept then. "ZKI_PERP_SWEEP::set"
    outcome set(FACE* face, BODY* path);
    // Whether the solid's far end is cut square to the path's end (recorded: the
    // perpendicular sweep's end is square to the path already). "ZKI_PERP_SWEEP::set_cut_end_off"
    outcome set_cut_end_off(bool cut);
    // Non-zero: a result that fails the validity check is repaired and checked again
    // instead of being refused. "ZKI_PERP_SWEEP::set_check_intersections"
    outcome set_check_intersections(int check);
    // A new solid body in the default stream, in the path's model space. The side faces
    // carry the attributes of the profile edges they come from, the end faces those of
    // the face. An invalid result (the swept face runs into itself) fails with
    // KRV::err::sweep_self_intersection unless intersection checking is on and the
    // repair succeeds; bad_argument before a successful set. "ZKI_PERP_SWEEP::compute"
    outcome compute(BODY*& body);

private:
    FACE* face_ = nullptr;
    BODY* path_ = nullptr;
    bool cut_end_off_ = false;
    int check_intersections_ = 0;
};
