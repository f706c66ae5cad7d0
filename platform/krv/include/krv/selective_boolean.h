#pragma once
// Separation of a body by another: the parts of the blank inside and outside the tool.

#include "krv/outcome.h"
#include "krv/topology.h"

namespace ZKI_SELECTIVE_BOOLEAN {

// The blank split by the tool, both left unchanged: `first` is the part of the
// blank inside the tool, `second` the part outside (platform's choice of order).
// A part that would be empty is null; both null is still a success. The parts are
// new bodies in the current default stream and carry the blank's attributes
// through the split. Bodies marked faulty (krv/repair.h) are refused with
// KRV::err::bad_topology. "ZKI_SELECTIVE_BOOLEAN::separate_blank"
outcome separate_blank(BODY* blank, BODY* tool, BODY*& first, BODY*& second);

}  // namespace ZKI_SELECTIVE_BOOLEAN
