#pragma once

// Full creasing of selected vertices and edges, with the library's repair.

#include "mesh/gridform/Handles.h"
#include "mesh/gridform/TopoElement.h"
#include "mesh/gridform/UpdateScope.h"

namespace gridform {

// Creases the selection's edges and vertices fully, one edit per surface
// instance (edges before vertices), records each replaced instance in the
// scope, repairs changed surfaces unless the shared chain group has the
// feature flag "suppress_repairs", and answers the folded total (23 when
// nothing was selected). An outcome thrown on the way (40, 29, 74, 25, 14, 27)
// resets the scope and is answered instead. The scope ends inside the call:
// its updates run and UpdateScopeMutex is released before the call returns,
// also when another exception leaves it.
Outcome ApplyCrease(TopoSelection const& selection, UpdateScope scope);

}  // namespace gridform
