#pragma once

#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstdint>

namespace GVX {

// The framework's assertion hook for failed internal checks. It never stops
// execution. Callers follow one pattern:
//
//     if (GVX::AssertOption::IsAssertEnabled()) {
//         GVX::AssertMutexLockGuard guard;
//         GVX::AssertOption::Report("what failed");
//     }
//
// Report records the report (a counter and the last text) only while the hook
// is enabled, so that tests can observe it; it writes nothing anywhere.
// The hook is enabled when the library is loaded.
class GVX_API AssertOption {
public:
    static bool IsAssertEnabled();
    static void SetAssertEnabled(bool enabled);

    // Counts one report when enabled; `what` may be null.
    static void Report(char const* what);

    static std::uint64_t ReportCount();
    static UTF8String LastReport();
    // Sets the counter to 0 and forgets the last text.
    static void ResetReports();
};

// Holds the process-wide assertion lock for its scope. The lock is recursive:
// a check failing while a report is made does not dead-lock.
class GVX_API AssertMutexLockGuard {
public:
    AssertMutexLockGuard();
    ~AssertMutexLockGuard();
    AssertMutexLockGuard(AssertMutexLockGuard const&) = delete;
    AssertMutexLockGuard& operator=(AssertMutexLockGuard const&) = delete;
};

}  // namespace GVX
