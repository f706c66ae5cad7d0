// IBrep and its sub-entity bases: destructors.
#include <gvx/IBrep.h>

namespace GVX {

ISubEntityStyles::~ISubEntityStyles() = default;
ISubObjectPersistentIds::~ISubObjectPersistentIds() = default;
IBrep::~IBrep() = default;

}  // namespace GVX
