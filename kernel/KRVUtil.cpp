/*
 * Starts the modeler, turns kernel outcomes into booleans with a line on stderr, reads kernel
 * version numbers and splits a body into its lumps. Both start methods succeed at once when the
 * modeler already runs; otherwise the start outcome goes through check_outcome, which marks it
 * checked before reading its error number. A process-wide flag makes the extension set-up run once
 * until it is cleared.
 */
#include <gvxkrv/KRVUtil.h>

#include <iostream>

#include <krv/attributes.h>
#include <krv/errors.h>
#include <krv/topt.h>
#include <krv/modeler.h>
#include <krv/outcome.h>

#include "kernel/KRVExtensionDlls.h"
#include "kernel/KRVWarnings.h"
#include <gvxkrv/KRVHistoryUtil.h>
#include <vector>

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

// An empty string stands alike for a null entity, a failed lookup and an entity without ids. With
// several ids the first one is returned.
UTF8String KRVUtil::EntityDxid(ENTITY* entity) {
    if (!entity) return UTF8String();
    KRV::krv_array<DXID_DATA> ids;
    outcome o = zki_get_datax_id(entity, ids);
    o.set_checked();
    if (!o.ok() || ids.size() == 0) return UTF8String();
    return UTF8String(ids[0].dx_id());
}

outcome KRVUtil::SeparateLump(BODY* body, KRV::krv_array<BODY*>& lumps, EventManager const* eventManager) {
    outcome result;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
        result = ZKI_TOPT::separate_body(body, lumps);
    }
    // The inner block has ended, so the history streams of the pieces are created outside its
    // save/restore scope. An empty lump list creates none.
    if (result.ok() && lumps.size() > 0) {
        std::vector<ENTITY*> pieces;
        // An array of BODY* cannot be passed as an array of ENTITY*, so each pointer is converted
        // on its own.
        for (std::size_t i = 0; i < lumps.size(); ++i) pieces.push_back(BodyToEntity(lumps[i]));
        KRVHistoryUtil::CreateSeparateHistoryStream(pieces.size(), pieces.data());
    }
    // Called on success too: it marks the outcome checked and posts only for a non-zero error
    // number.
    ReportOutcomeWarning("KRVUtil::SeparateLump: ZKI_TOPT::separate_body failed!", eventManager, result,
                         kComponentRoleUnspecified);
    return result;
}

}  // namespace GVX
