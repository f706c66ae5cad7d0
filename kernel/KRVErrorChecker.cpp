#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <krv/outcome.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

class KRVErrorCheckerImpl {
public:
    explicit KRVErrorCheckerImpl(ComponentRoleEnum role) : m_reporter(role) {}

    ComponentRoleEnum m_reporter;
    KRVErrorChecker::ReportPolicyEnum m_policy = KRVErrorChecker::kThrow;
};

KRVErrorChecker::KRVErrorChecker() : KRVErrorChecker(kComponentRoleUnspecified) {}

KRVErrorChecker::KRVErrorChecker(ComponentRoleEnum role) : m_impl(std::make_unique<KRVErrorCheckerImpl>(role)) {}

KRVErrorChecker::~KRVErrorChecker() = default;

KRVErrorChecker& KRVErrorChecker::operator=(outcome const& result) {
    Check(result);
    return *this;
}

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
