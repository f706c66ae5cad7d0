/*
 * Stores geometry processing messages and gives access to them by index.
 */
#include <gvx/GeomProcessMessage.h>

namespace GVX {

GeomProcessMessage::GeomProcessMessage(SeverityEnum severity, MessageTypeEnum type, UTF8String const& entityId)
    : m_severity(severity), m_type(type), m_entityId(entityId) {}

// Returns null past the end. Otherwise the pointer refers to the set's own element, so it must not
// outlive the set.
GeomProcessMessage const* GeomProcessMessageSet::At(std::size_t index) const {
    return index < m_messages.size() ? &m_messages[index] : nullptr;
}

}  // namespace GVX
