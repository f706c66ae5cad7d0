#include <gvxkrv/KRVUtil.h>

#include <iostream>

#include <krv/errors.h>
#include <krv/modeler.h>
#include <krv/outcome.h>

#include "kernel/KRVExtensionDlls.h"

namespace GVX {
namespace {

// Set by InitExtensionDlls, cleared by DeinitExtensionDlls; nothing else reads it.
bool g_extensionDllsInitialised = false;

}  // namespace

int InitExtensionDlls() {
    if (g_extensionDllsInitialised) return 0;
    static_cast<void>(KRV::get_major_version());
    static_cast<void>(KRV::get_minor_version());
    g_extensionDllsInitialised = true;
    return 0;
}

bool ExtensionDllsInitialised() { return g_extensionDllsInitialised; }

bool KRVUtil::StartModeler() {
    if (ZKI_MODELER::is_started()) return true;
    return check_outcome(ZKI_MODELER::start());
}

bool KRVUtil::StartKRVModeler() {
    if (ZKI_MODELER::is_started()) return true;
    if (check_outcome(ZKI_MODELER::start())) return true;
    std::cerr << "Failed to start the modeler" << std::endl;
    return false;
}

bool KRVUtil::check_outcome(outcome const& result) {
    result.set_checked();
    if (result.error_number() == 0) return true;
    std::cerr << "KRV error: " << result.error_number() << ":" << find_err_mess(result.error_number()) << std::endl;
    return false;
}

int KRVUtil::KRVBuildVersion() { return KRV::get_build_version(); }
int KRVUtil::KRVMajorVersion() { return KRV::get_major_version(); }
int KRVUtil::KRVMinorVersion() { return KRV::get_minor_version(); }
int KRVUtil::KRVPointVersion() { return KRV::get_point_version(); }

void KRVUtil::DeinitExtensionDlls() { g_extensionDllsInitialised = false; }

}  // namespace GVX
