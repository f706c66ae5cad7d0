#pragma once
// Private: the direct extrusion of planar faces bounded by lines and circular arcs,
// built in the entity graph without the engine (ZKI_EXTRUDE's fast path).

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV::detail {

// Whether the direct path can extrude the face along the vector (in the face's own
// space): a planar face whose edges are straights and circles, and a vector along
// the normal when there are circles (an oblique circle sweeps an elliptic cylinder).
bool can_extrude_directly(FACE const* face, vector const& direction);

// The prism as a new body in the default stream: bottom face (the face's copy), top
// face (moved by the vector), one side face per profile edge (a plane for a straight,
// a cylinder for an arc). Side faces and bottom edges take the attributes of their
// profile edge, end faces those of the face, vertical edges those of their vertex.
outcome extrude_directly(FACE const* face, vector const& direction, BODY*& body);

}  // namespace KRV::detail
