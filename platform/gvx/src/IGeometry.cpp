/*
 * Supplies the destructors of the basic object interfaces and IObject's cautious defaults: not
 * thread safe, no version id, and an emptied channel set reported as not specified.
 */
#include <gvx/IGeometry.h>

namespace GVX {

IObject::~IObject() = default;

bool IObject::IsThreadSafe() const { return false; }

IsValueSpecifiedEnum IObject::VersionPersistentId(UTF8String&) const { return kValueNotSpecified; }

IsValueSpecifiedEnum IObject::KeyframeAnimationChannels(IdSet& channels) const {
    channels.Clear();
    return kValueNotSpecified;
}

ITransformable::~ITransformable() = default;

IUnit::~IUnit() = default;

IVisible::~IVisible() = default;

IGeometry::~IGeometry() = default;

}  // namespace GVX
