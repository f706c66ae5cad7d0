/*
 * Answers whether the modeler is started and which version it reports. A test control can override
 * the started state and the major version, while the other version numbers are fixed. start()
 * makes the kernel state before it raises the started flag, and set_started() writes the same flag
 * without touching that state.
 */
#include "krv/modeler.h"

#include <atomic>

#include "kernel_state.h"
#include "krv/testing.h"

namespace {
constexpr int kMajorVersion = 232;
constexpr int kMinorVersion = 0;
constexpr int kPointVersion = 1;
constexpr int kBuildVersion = 4218;

std::atomic<bool> g_started{false};
}  // namespace

void KRV::detail::set_started(bool started) { g_started = started; }

namespace ZKI_MODELER {

outcome start() {
    KRV_ENTRY("ZKI_MODELER::start");
    // OCCT needs no initialisation; the kernel state is made on first use.
    KRV::detail::state();
    g_started = true;
    return {};
}

bool is_started() {
    KRV_NOTE("ZKI_MODELER::is_started");
    bool scripted = false;
    bool answer = KRV::detail::scripted_is_started(scripted);
    return scripted ? answer : g_started.load();
}

}  // namespace ZKI_MODELER

namespace KRV {

int get_major_version() {
    KRV_NOTE("KRV::get_major_version");
    bool set = false;
    // The hook tells through `set` whether it holds a value, so that even 0 can be an override.
    int v = detail::major_version_override(set);
    return set ? v : kMajorVersion;
}
int get_minor_version() {
    KRV_NOTE("KRV::get_minor_version");
    return kMinorVersion;
}
int get_point_version() {
    KRV_NOTE("KRV::get_point_version");
    return kPointVersion;
}
int get_build_version() {
    KRV_NOTE("KRV::get_build_version");
    return kBuildVersion;
}

}  // namespace KRV
