#pragma once

// Warning reports of the library: problems that do not end an operation are
// posted as GVX::GeneralWarningEvent through the caller's event manager. Without
// a manager nothing is posted. The event is destroyed as soon as the post
// returns, also when the manager throws; a manager that keeps it must clone it.
// An exception from the manager passes to the caller.

#include <gvx/Enums.h>
#include <gvx/String.h>

class outcome;

namespace GVX {

class EventManager;
class Exception;
class IBaseData;
class KRVException;

// " KRV outcome error code <error>: " followed by the kernel's message for it.
UTF8String FormatOutcomeError(int error);

void ReportWarning(UTF8String const& message, EventManager const* manager, ComponentRoleEnum role);

// Marks `result` checked; posts `message` + FormatOutcomeError only when it failed.
void ReportOutcomeWarning(UTF8String const& message, EventManager const* manager, outcome const& result,
                          ComponentRoleEnum role);

// Posts `message` + FormatOutcomeError of the exception's kernel error number.
void ReportKRVExceptionWarning(UTF8String const& message, EventManager const* manager,
                               KRVException const& failure, ComponentRoleEnum role);

// Posts `message` + " : (id=" + the data's id + ")"; without data, `message` alone.
void ReportWarningWithId(UTF8String const& message, IBaseData const* data, EventManager const* manager,
                         ComponentRoleEnum role);

// Posts the exception as a GVX::ExceptionEvent of type 2 (an aborted operation), under
// the same rules as the warnings.
void ReportExceptionEvent(Exception const& exception, EventManager const* manager);

}  // namespace GVX
