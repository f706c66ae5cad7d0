/*
 * Shared state behind assertion reports: an on/off switch, a counter and the text of the latest
 * report, plus one separate lock that the guard objects hold for their lifetime. The switch and
 * the counter are atomic, while the text has its own mutex.
 */
#include <gvx/Assert.h>

#include <atomic>
#include <mutex>

namespace GVX {

namespace {

std::atomic<bool> g_enabled{true};
std::atomic<std::uint64_t> g_reportCount{0};

std::mutex& LastReportMutex() {
    static std::mutex m;
    return m;
}

UTF8String& LastReportText() {
    static UTF8String text;
    return text;
}

// Recursive, so a thread that already holds a guard can create another without blocking itself.
std::recursive_mutex& AssertMutex() {
    static std::recursive_mutex m;
    return m;
}

}  // namespace

bool AssertOption::IsAssertEnabled() { return g_enabled.load(); }

void AssertOption::SetAssertEnabled(bool enabled) { g_enabled.store(enabled); }

void AssertOption::Report(char const* what) {
    if (!g_enabled.load()) return;
    // Counted before the text is locked, so a reader may briefly see the new count with the older
    // text.
    g_reportCount.fetch_add(1);
    std::lock_guard<std::mutex> lock(LastReportMutex());
    LastReportText() = UTF8String(what);
}

std::uint64_t AssertOption::ReportCount() { return g_reportCount.load(); }

UTF8String AssertOption::LastReport() {
    std::lock_guard<std::mutex> lock(LastReportMutex());
    return LastReportText();
}

void AssertOption::ResetReports() {
    g_reportCount.store(0);
    std::lock_guard<std::mutex> lock(LastReportMutex());
    LastReportText().Clear();
}

AssertMutexLockGuard::AssertMutexLockGuard() { AssertMutex().lock(); }

AssertMutexLockGuard::~AssertMutexLockGuard() { AssertMutex().unlock(); }

}  // namespace GVX
