#pragma once

#include <gvx/Enums.h>
#include <gvx/Exception.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <memory>

namespace GVX {

enum EventCategoryEnum : int {
    kEventCategoryInfo = 0,
    kEventCategoryError = 1,
    kEventCategoryWarning = 2,
    kEventCategoryException = 3
};

// An event posted to an EventManager. The poster owns the event and deletes it
// as soon as the post returns; a manager that keeps it must Clone it.
class GVX_API Event {
public:
    virtual ~Event();
    virtual Event* Clone() const = 0;
    virtual EventCategoryEnum Category() const = 0;

    ComponentRoleEnum Role() const { return m_role; }
    UTF16String const& Text() const { return m_text; }

protected:
    Event(ComponentRoleEnum role, UTF16String text);
    Event(Event const&) = default;
    Event& operator=(Event const&) = default;

private:
    ComponentRoleEnum m_role;
    UTF16String m_text;
};

// A problem that does not end an operation.
class GVX_API GeneralWarningEvent : public Event {
public:
    GeneralWarningEvent(ComponentRoleEnum role, UTF16String const& text);
    GeneralWarningEvent* Clone() const override;
    EventCategoryEnum Category() const override { return kEventCategoryWarning; }
};

// An informational message.
class GVX_API GeneralInfoEvent : public Event {
public:
    GeneralInfoEvent(ComponentRoleEnum role, UTF16String const& text);
    GeneralInfoEvent* Clone() const override;
    EventCategoryEnum Category() const override { return kEventCategoryInfo; }
};

// A failure that ended an operation, described by text only.
class GVX_API GeneralErrorEvent : public Event {
public:
    GeneralErrorEvent(ComponentRoleEnum role, UTF16String const& text);
    GeneralErrorEvent* Clone() const override;
    EventCategoryEnum Category() const override { return kEventCategoryError; }
};

// An exception caught at an entry point, kept as a copy of the exception.
// Role() is the exception's reporter and Text() its text in UTF-16.
class GVX_API ExceptionEvent : public Event {
public:
    enum ExceptionEventTypeEnum : int {
        kExceptionUnspecified = 0,
        kExceptionRecovered = 1,   // the operation went on
        kExceptionAborted = 2,     // the operation gave up and returned no result
        kExceptionFatal = 3
    };

    ExceptionEvent(int type, Exception const& exception);
    ExceptionEvent(ExceptionEvent const& other);
    ExceptionEvent& operator=(ExceptionEvent const& other);
    ~ExceptionEvent() override;

    ExceptionEvent* Clone() const override;
    EventCategoryEnum Category() const override { return kEventCategoryException; }

    int Type() const { return m_type; }
    Exception const& GetException() const { return *m_exception; }
    // The kernel error number when the exception is a KRVException, else 0.
    int KRVErrorNumber() const;

private:
    int m_type;
    std::unique_ptr<Exception> m_exception;
};

// Receiver of events, implemented by the host. The five operations keep this
// order (slots 0 to 4, the destructor after them); posts never transfer
// ownership and may throw.
class GVX_API EventManager {
public:
    EventManager() = default;
    EventManager(EventManager const&) = default;
    EventManager& operator=(EventManager const&) = default;

    virtual void PostEvent(Event* event) const = 0;
    virtual void PostInfoEvent(GeneralInfoEvent* event) const = 0;
    virtual void PostErrorEvent(GeneralErrorEvent* event) const = 0;
    virtual void PostWarningEvent(GeneralWarningEvent* event) const = 0;
    virtual void PostExceptionEvent(ExceptionEvent* event) const = 0;
    virtual ~EventManager();
};

}  // namespace GVX
