#pragma once

#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>
#include <vector>

namespace GVX {

// A diagnostic of a geometry process (import, conversion), about one entity.
class GVX_API GeomProcessMessage {
public:
    enum SeverityEnum : int {
        kSeverityInfo = 0,
        kSeverityWarning = 1,
        kSeverityError = 2,
        kSeverityFatal = 3,
        kSeverityInternal = 4
    };

    // Message types 0..51. The framework names a few; the others are numbered
    // kinds of the geometry processes that report them.
    enum MessageTypeEnum : int {
        kMessageNone = 0,
        kMessageGeneral = 1,          // any problem without a kind of its own
        kMessageInvalidGeometry = 2,
        kMessageInvalidTopology = 3,
        kMessageToleranceProblem = 4,
        kMessageApproximated = 5,
        kMessageUnsupportedEntity = 6,
        kMessageTypeLast = 51
    };

    GeomProcessMessage(SeverityEnum severity, MessageTypeEnum type, UTF8String const& entityId);

    void SetDebugString(UTF16String const& text) { m_debug = text; }

    SeverityEnum Severity() const { return m_severity; }
    MessageTypeEnum MessageType() const { return m_type; }
    UTF8String const& EntityId() const { return m_entityId; }
    UTF16String const& DebugString() const { return m_debug; }

private:
    SeverityEnum m_severity;
    MessageTypeEnum m_type;
    UTF8String m_entityId;
    UTF16String m_debug;
};

// An ordered list of messages.
class GVX_API GeomProcessMessageSet {
public:
    using const_iterator = std::vector<GeomProcessMessage>::const_iterator;

    void Add(GeomProcessMessage const& message) { m_messages.push_back(message); }
    std::size_t Count() const { return m_messages.size(); }
    bool IsEmpty() const { return m_messages.empty(); }
    // The message at `index`, null outside the set.
    GeomProcessMessage const* At(std::size_t index) const;

    const_iterator begin() const { return m_messages.begin(); }
    const_iterator end() const { return m_messages.end(); }

private:
    std::vector<GeomProcessMessage> m_messages;
};

}  // namespace GVX
