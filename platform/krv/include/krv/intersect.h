#pragma once
// ZKI_INTERSECT_TEST: where a point lies with respect to a face.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV {
// point_on: on the face's surface (within get_resabs()) and inside its boundary or on
// it; point_off: anywhere else.
enum point_containment : int { point_unknown = -1, point_off = 0, point_on = 1 };
}  // namespace KRV

namespace ZKI_INTERSECT_TEST {
// Null or deleted faces fail (KRV::err::null_argument, entity_not_found), a face
// without surface with KRV::err::bad_geometry. "ZKI_INTERSECT_TEST::point_test"
outcome point_test(KRV::position const& point, FACE* face, KRV::point_containment& containment);
}  // namespace ZKI_INTERSECT_TEST
