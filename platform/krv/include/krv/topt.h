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
}  // namespace ZKI_TOPT
