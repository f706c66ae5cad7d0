#pragma once
// Revolution of a planar face about an axis into a solid (ZKI_REVOLVE).

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class ZKI_REVOLVE {
public:
    // The face (planar, with its holes), a point of the axis and its direction in model
    // space, and the signed angle in radians (turning right-handed about the direction
    // when positive); |angle| is at most 2 pi (a full turn). Fails with
    // KRV::err::null_argument, entity_not_found, bad_geometry (not planar) or
    // bad_argument (|angle| below get_resnor() or above 2 pi, a zero axis direction,
    // an axis along the face normal); nothing is kept then. "ZKI_REVOLVE::set"
    outcome set(FACE* face, KRV::position const& axis_point, KRV::unit_vector const& axis_direction, double angle);
    // A new solid body in the default stream, with the face's body transform. The faces
    // swept by the profile edges carry those edges' attributes, the end caps of a
    // partial turn the face's; the face itself stays where it is. A face that the axis
    // crosses (points of its boundary farther than get_resabs() on both sides) would
    // give a self-intersecting solid: it fails with KRV::err::self_intersection; a
    // result without volume fails with sanity_check_failed. Fails with bad_argument before a successful set. The
    // failure point revolve_body_not_answered makes it answer success with `body`
    // null and nothing made (the kernel's answer for a face it revolved in place).
    // "ZKI_REVOLVE::compute"
    outcome compute(BODY*& body);

private:
    FACE* face_ = nullptr;
    KRV::position axis_point_;
    KRV::unit_vector axis_direction_;
    double angle_ = 0.0;
};
