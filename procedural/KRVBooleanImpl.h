#pragma once
// Private: the implementation of KRVBoolean and its shared steps (copies, repair,
// the operation table, the stream comparison) (procedural/KRVBoolean.cpp).

#include <gvxkrv/KRVBoolean.h>

#include <gvx/Enums.h>
#include <krv/boolean.h>

class BODY;

namespace GVX {

class EventManager;

class KRVBooleanImpl {
public:
    KRVBooleanImpl(EventManager const* eventManager, ComponentRoleEnum role)
        : m_eventManager(eventManager), m_role(role) {}

    BODY* DoBoolean(BODY const* tool, BODY const* blank, KRVBoolean::BooleanOperationEnum op) const;
    BODY* DoNonCopyingBoolean(BODY* tool, BODY* blank, KRVBoolean::BooleanOperationEnum op) const;
    bool Separate(BODY const* tool, BODY const* blank, BODY*& first, BODY*& second) const;
    bool Slice(BODY const* blank, Position const& point, UnitVector const& normal, BODY*& first,
               BODY*& second) const;

    EventManager const* m_eventManager;
    ComponentRoleEnum m_role;
};

// A deep copy of the body in the current default stream, or null after the copy warning.
BODY* CopyBodyForBoolean(BODY const* body, EventManager const* eventManager, ComponentRoleEnum role);
// Checks the body and repairs all faces when the check lists a problem; true when it repaired.
bool RepairForBoolean(BODY* body);
// The kernel boolean type of an operation code (0 to 5); false for any other code.
bool BooleanTypeFor(KRVBoolean::BooleanOperationEnum op, BOOL_TYPE& kernelType);
// Whether the two bodies are in one history stream (`same`); false after a failed lookup.
bool CompareHistoryStreams(BODY* first, BODY* second, bool& same, EventManager const* eventManager,
                           ComponentRoleEnum role);

}  // namespace GVX
