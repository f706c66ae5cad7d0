#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <memory>

namespace GVX {

// Base of the framework's exceptions. Thrown by value, caught by reference.
// Every exception carries a text and the role of the component that reports it.
class GVX_API Exception {
public:
    Exception();
    explicit Exception(UTF8String text);
    Exception(Exception const&) = default;
    Exception& operator=(Exception const&) = default;
    virtual ~Exception();

    // A copy of the same dynamic type (events keep such copies).
    virtual std::unique_ptr<Exception> Clone() const;
    // The text of the exception; subclasses may compose it.
    virtual UTF8String Text() const;

    void SetText(UTF8String text) { m_text = std::move(text); }
    void SetReporter(ComponentRoleEnum role) { m_reporter = role; }
    ComponentRoleEnum Reporter() const { return m_reporter; }

private:
    UTF8String m_text;
    ComponentRoleEnum m_reporter = kComponentRoleUnspecified;
};

// A failure with a short explanatory text (conversions throw these).
class GVX_API GeneralException : public Exception {
public:
    GeneralException() = default;
    explicit GeneralException(UTF8String text) : Exception(std::move(text)) {}
    explicit GeneralException(char const* text) : Exception(UTF8String(text)) {}
    std::unique_ptr<Exception> Clone() const override;
};

// A failure of the kernel, carrying the kernel's error number.
class GVX_API KRVException : public Exception {
public:
    KRVException() = default;
    std::unique_ptr<Exception> Clone() const override;
    // The text set explicitly, else "KRV error number <n>".
    UTF8String Text() const override;

    void SetKRVErrorNumber(int number) { m_errorNumber = number; }
    int KRVErrorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber = 0;
};

}  // namespace GVX
