/*
 * Builds warning texts and posts them as events. The outcome, exception and id variants only
 * compose a message and end in ReportWarning, whose manager test therefore covers them too;
 * exception events take a separate path with the same test. The manager receives a raw pointer
 * while the unique_ptr here keeps ownership.
 */
#include "kernel/KRVWarnings.h"

#include <memory>

#include <gvx/Events.h>
#include <gvx/Exception.h>
#include <gvx/IBaseData.h>
#include <gvx/StringUtil.h>
#include <krv/errors.h>
#include <krv/outcome.h>

namespace GVX {

UTF8String FormatOutcomeError(int error) {
    // The text starts with a space so that it can be appended directly to a caller's message.
    return StringUtil::FromInt(error, " KRV outcome error code %d: ") + find_err_mess(error);
}

void ReportWarning(UTF8String const& message, EventManager const* manager, ComponentRoleEnum role) {
    if (!manager) return;
    auto event = std::make_unique<GeneralWarningEvent>(role, UTF16String::FromUTF8(message));
    manager->PostWarningEvent(event.get());
}

void ReportExceptionEvent(Exception const& exception, EventManager const* manager) {
    if (!manager) return;
    auto const event = std::make_unique<ExceptionEvent>(ExceptionEvent::kExceptionAborted, exception);
    manager->PostExceptionEvent(event.get());
}

void ReportOutcomeWarning(UTF8String const& message, EventManager const* manager, outcome const& result,
                          ComponentRoleEnum role) {
    // Marked before the early return, so a successful outcome counts as checked as well.
    result.set_checked();
    if (result.error_number() == 0) return;
    ReportWarning(message + FormatOutcomeError(result.error_number()), manager, role);
}

void ReportKRVExceptionWarning(UTF8String const& message, EventManager const* manager,
                               KRVException const& failure, ComponentRoleEnum role) {
    ReportWarning(message + FormatOutcomeError(failure.KRVErrorNumber()), manager, role);
}

void ReportWarningWithId(UTF8String const& message, IBaseData const* data, EventManager const* manager,
                         ComponentRoleEnum role) {
    if (!data) {
        ReportWarning(message, manager, role);
        return;
    }
    // A failing DataId leaves whatever it wrote (usually nothing) as the id.
    UTF8String id;
    // DataId fills both values, but only the id goes into the message.
    UTF16String name;
    static_cast<void>(data->DataId(id, name));
    ReportWarning(message + " : (id=" + id + ")", manager, role);
}

}  // namespace GVX
