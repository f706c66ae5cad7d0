#include <gvxkrv/KRVHistoryUtil.h>

#include <vector>

#include <gvxkrv/KRVErrorChecker.h>
#include <krv/history.h>
#include <krv/modeler.h>
#include <krv/topology.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVHistoryCleanup.h"

namespace GVX {
namespace {

// First major version whose kernel accepts a null default stream.
constexpr int kNullDefaultStreamVersion = 219;

// What the library sets where it has no stream to make the default: null, or a
// fresh stream on kernels that need a real one.
HISTORY_STREAM* ReplacementDefaultStream() {
    HISTORY_STREAM* replacement = nullptr;
    if (KRV::get_major_version() < kNullDefaultStreamVersion) {
        KRVErrorChecker checker;
        checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
        checker = ZKI_HISTORY::create(replacement);
    }
    return replacement;
}

void ClearWithSwitchPolicy(HISTORY_STREAM* stream, KRVErrorChecker::ReportPolicyEnum switchPolicy,
                           bool destroy = false) {
    if (!stream) return;

    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);

    HISTORY_STREAM* current = nullptr;
    checker = ZKI_HISTORY::get_default(current, false);
    if (stream == current) {
        // Never leave the stream being cleared as the default.
        HISTORY_STREAM* replacement = ReplacementDefaultStream();
        KRVErrorChecker switchChecker;
        switchChecker.SetReportPolicy(switchPolicy);
        switchChecker = ZKI_HISTORY::set_default(replacement);
    }
    checker = ZKI_HISTORY::clear(stream, destroy);
}

}  // namespace

// ---- KRVGlobalDataSaveRestore -------------------------------------------------

class KRVGlobalDataSaveRestoreImpl {
public:
    HISTORY_STREAM* m_saved = nullptr;
};

KRVGlobalDataSaveRestore::KRVGlobalDataSaveRestore() : m_impl(std::make_unique<KRVGlobalDataSaveRestoreImpl>()) {
    // A failed query leaves null saved, which restores "no default".
    static_cast<void>(ZKI_HISTORY::get_default(m_impl->m_saved, false));
}

KRVGlobalDataSaveRestore::~KRVGlobalDataSaveRestore() {
    try {
        RestoreToDefault();
    } catch (...) {
        // Only an allocation failure can get here; the guard runs during unwinding.
        RunAssertionHook("restoring the default history stream failed");
    }
}

void KRVGlobalDataSaveRestore::RestoreToDefault() {
    HISTORY_STREAM* target = m_impl->m_saved ? m_impl->m_saved : ReplacementDefaultStream();
    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    checker = ZKI_HISTORY::set_default(target);
}

// ---- KRVHistoryUtil ------------------------------------------------------------

void KRVHistoryUtil::Clear(HISTORY_STREAM* stream) { ClearWithSwitchPolicy(stream, KRVErrorChecker::kThrow); }

void KRVHistoryUtil::CreateHistoryStream(HISTORY_STREAM*& out) {
    // A failed creation must not leave an earlier stream in `out`: callers go
    // on with it (MergeHistoryStreams makes it the default).
    out = nullptr;
    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    checker = ZKI_HISTORY::create(out);
}

void KRVHistoryUtil::CreateSeparateHistoryStream(std::size_t count, ENTITY* const* entities) {
    if (count == 0 || !entities) return;

    std::vector<HISTORY_STREAM*> streams(count, nullptr);
    std::vector<ZKI_HISTORY::entity_group> groups(count);
    for (std::size_t i = 0; i < count; ++i) {
        KRVErrorChecker checker;
        checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
        checker = ZKI_HISTORY::create(streams[i]);
        groups[i].count = 1;
        groups[i].first = &entities[i];
    }
    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    checker = ZKI_HISTORY::move_entities(count, groups.data(), streams.data());
}

void KRVHistoryUtil::MergeHistoryStreams(std::size_t count, ENTITY* const* entities, HISTORY_STREAM*& out) {
    if (count == 0 || !entities) return;

    CreateHistoryStream(out);
    SetActiveHistoryStream(out);

    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    for (std::size_t i = 0; i < count; ++i) {
        HISTORY_STREAM* stream = nullptr;
        checker = ZKI_HISTORY::get_history_from_entity(entities[i], stream);
        if (stream) checker = ZKI_HISTORY::merge(stream);
    }
}

void KRVHistoryUtil::SetActiveHistoryStream(ENTITY* entity) {
    if (!entity) return;

    HISTORY_STREAM* stream = nullptr;
    KRVErrorChecker lookupChecker;
    lookupChecker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    lookupChecker = ZKI_HISTORY::get_history_from_entity(entity, stream);

    KRVErrorChecker checker;
    checker = ZKI_HISTORY::set_default(stream);
}

void KRVHistoryUtil::SetActiveHistoryStream(HISTORY_STREAM* stream) {
    KRVErrorChecker checker;
    checker = ZKI_HISTORY::set_default(stream);
}

// ---- clean-up ------------------------------------------------------------------

void ClearHistoryStreamNoThrow(HISTORY_STREAM* stream, bool destroy) noexcept {
    try {
        ClearWithSwitchPolicy(stream, KRVErrorChecker::kAssertOnly, destroy);
    } catch (...) {
        // Only an allocation failure can get here; a destructor must not throw.
        RunAssertionHook("clearing a history stream failed");
    }
}

void KRVBodyHistoryStreamDeleter::operator()(BODY* body) const noexcept {
    if (!body) return;
    HISTORY_STREAM* stream = nullptr;
    static_cast<void>(ZKI_HISTORY::get_history_from_entity(body, stream));
    ClearHistoryStreamNoThrow(stream);
}

}  // namespace GVX
