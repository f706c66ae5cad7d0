#pragma once
// Imprint of a curve on a face (ZKI_BOOL_TOOLS): the face split along the curve.

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"

class curve;

namespace ZKI_BOOL_TOOLS {

// Imprints the curve (over its range, in model space) where it lies on the face: the
// face's body is rebuilt in place (pointer, attributes, stream and transform kept),
// each face the curve lies on and crosses replaced by its pieces, which carry the
// face's attributes; a body the curve cuts nowhere is left as it is, entities and
// all. new_edges lists the body's edges that run along the curve
// afterwards (none when the curve misses the face). `options` is accepted and not
// used. A face of no body fails with KRV::err::bad_topology, a curve without a
// bounded range with bad_argument; nothing changes then. "ZKI_BOOL_TOOLS::imprint"
outcome imprint(FACE* face, curve* tool, KRV::krv_array<EDGE*>& new_edges, int options = 0);

}  // namespace ZKI_BOOL_TOOLS
