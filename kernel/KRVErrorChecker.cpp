// KRVErrorChecker: what a failed kernel outcome does, by report policy.
#include <gvxkrv/KRVErrorChecker.h>

#include <gvxkrv/KRVConversionData.h>

#include <gvx/Exception.h>
#include <krv/outcome.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

// Checkers are made around most kernel calls, tens of them a solid: their records take
// the reused small blocks of the adapters instead of a heap call each.
class KRVErrorCheckerImpl : public detail::AdapterMemory {
public:
    explicit KRVErrorCheckerImpl(ComponentRoleEnum role) : m_reporter(role) {}

    ComponentRoleEnum m_reporter;
    KRVErrorChecker::ReportPolicyEnum m_policy = KRVErrorChecker::kThrow;
};

KRVErrorChecker::KRVErrorChecker() : KRVErrorChecker(kComponentRoleUnspecified) {}

KRVErrorChecker::KRVErrorChecker(ComponentRoleEnum role) : m_impl(std::make_unique<KRVErrorCheckerImpl>(role)) {}

KRVErrorChecker::~KRVErrorChecker() = default;

void KRVErrorChecker::Check(outcome const& result) const {
    result.set_checked();
    if (result.error_number() == 0) return;

    switch (m_impl->m_policy) {
    case kThrow: {
        KRVException failure;
        failure.SetKRVErrorNumber(result.error_number());
        RunAssertionHook("kernel outcome failed");
        throw failure;
    }
    case kAssertOnly:
        RunAssertionHook("kernel outcome failed");
        return;
    default:
        return;
    }
}

void KRVErrorChecker::SetReportPolicy(ReportPolicyEnum policy) { m_impl->m_policy = policy; }

void KRVErrorChecker::SetReporter(ComponentRoleEnum role) { m_impl->m_reporter = role; }

}  // namespace GVX
