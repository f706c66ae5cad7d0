#pragma once
// Private: planar sheets of lines, polylines and circles built directly in the entity
// graph (ZKI_SHEET_FROM_PROFILE_CURVES's fast path).

#include <vector>

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class curve;

namespace KRV::detail {

// The sheet of the curves when they are all straights, degree-1 B-splines and circles
// (or arcs) lying in one plane (the given one when `point` is set) and chain into
// closed loops within `tol`; false (nothing made) otherwise, for the engine's path.
bool sheet_directly(std::vector<curve*> const& curves, double tol, position const* point,
                    unit_vector const* normal, BODY*& sheet);

}  // namespace KRV::detail
