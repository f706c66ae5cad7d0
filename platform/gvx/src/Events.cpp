/*
 * Carries messages as event objects that can be copied through a base pointer. The base event
 * holds a role and a text, and the concrete kinds clone themselves. An exception event takes both
 * from an exception and also keeps its own clone of it, from which the error number is read later.
 */
#include <gvx/Events.h>

namespace GVX {

Event::Event(ComponentRoleEnum role, UTF16String text) : m_role(role), m_text(std::move(text)) {}

Event::~Event() = default;

GeneralWarningEvent::GeneralWarningEvent(ComponentRoleEnum role, UTF16String const& text) : Event(role, text) {}

// Returns a new object that the caller must delete. Each concrete event overrides this with its
// own type, so a copy made through a base pointer is not cut down to the base.
GeneralWarningEvent* GeneralWarningEvent::Clone() const { return new GeneralWarningEvent(*this); }

GeneralInfoEvent::GeneralInfoEvent(ComponentRoleEnum role, UTF16String const& text) : Event(role, text) {}

GeneralInfoEvent* GeneralInfoEvent::Clone() const { return new GeneralInfoEvent(*this); }

GeneralErrorEvent::GeneralErrorEvent(ComponentRoleEnum role, UTF16String const& text) : Event(role, text) {}

GeneralErrorEvent* GeneralErrorEvent::Clone() const { return new GeneralErrorEvent(*this); }

// The role and text are read once here, while the clone keeps the exception's real type after the
// original has gone out of scope.
ExceptionEvent::ExceptionEvent(int type, Exception const& exception)
    : Event(exception.Reporter(), UTF16String(exception.Text())), m_type(type), m_exception(exception.Clone()) {}

// The exception is cloned so that each event owns its own; the owning pointer could not be copied
// anyway.
ExceptionEvent::ExceptionEvent(ExceptionEvent const& other)
    : Event(other), m_type(other.m_type), m_exception(other.m_exception->Clone()) {}

ExceptionEvent& ExceptionEvent::operator=(ExceptionEvent const& other) {
    if (this != &other) {
        Event::operator=(other);
        m_type = other.m_type;
        // The new clone is made before the old exception is released.
        m_exception = other.m_exception->Clone();
    }
    return *this;
}

ExceptionEvent::~ExceptionEvent() = default;

ExceptionEvent* ExceptionEvent::Clone() const { return new ExceptionEvent(*this); }

// Gives 0 when the held exception is not a KRVException, so 0 alone does not tell that an error
// number was present.
int ExceptionEvent::KRVErrorNumber() const {
    auto const* krv = dynamic_cast<KRVException const*>(m_exception.get());
    return krv ? krv->KRVErrorNumber() : 0;
}

EventManager::~EventManager() = default;

}  // namespace GVX
