#pragma once
// ZKI_TOPT: topology operations on whole bodies.

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"

namespace ZKI_TOPT {
// One new body per lump of `body`, in lump order, in the current default stream: each
// a copy of the lump with its attributes and the body's transform. The body itself is
// left as it is (so a caller may release the pieces without touching it). A body
// without lumps gives none. "ZKI_TOPT::separate_body"
outcome separate_body(BODY* body, KRV::krv_array<BODY*>& lumps);
// Takes each face out of its shell and deletes it with its loops and coedges, and the
// edges and vertices no other face uses (src/ops/topt_faces.cpp). The neighbours keep
// their edges, now used once more rarely: a closed body becomes a sheet. A count
// below 0 or a null list with a count above 0 fails with bad_argument, a null or
// deleted face with null_argument or entity_not_found before anything is deleted.
// "ZKI_TOPT::remove_and_delete"
outcome remove_and_delete(int count, FACE* const* faces);
// Turns the body inside out: every face's normal flips and its loops run the other
// way (coedges in the opposite order and sense, keeping their parameter-space
// curves). "ZKI_TOPT::reverse_body"
outcome reverse_body(BODY* body);
}  // namespace ZKI_TOPT
