#pragma once

#include <gvxkrv/Export.h>

#include <gvx/Enums.h>

#include <krv/outcome.h>

namespace GVX {

// Checks kernel outcomes assigned to it. A checker lives on the stack for one
// operation: `checker = ZKI_HISTORY::set_default(stream);` leaves the operation
// by GVX::KRVException when the call failed and the policy is kThrow.
class GVXKRV_EXPORT KRVErrorChecker {
public:
    // What a failed outcome does. Any other value is accepted and makes a
    // failure a no-op, as kIgnore does.
    enum ReportPolicyEnum : int {
        kThrow = 0,       // assertion hook, then GVX::KRVException with the error number
        kAssertOnly = 1,  // assertion hook only; execution goes on
        kIgnore = 2       // nothing
    };

    KRVErrorChecker() = default;
    // In line, with nothing to free: a checker is made around most kernel calls.
    explicit KRVErrorChecker(ComponentRoleEnum role) : m_reporter(role) {}
    ~KRVErrorChecker() = default;

    KRVErrorChecker(KRVErrorChecker const&) = delete;
    KRVErrorChecker& operator=(KRVErrorChecker const&) = delete;

    // Runs Check(result) and returns the checker. Inline: a success is marked and passed
    // over without a call.
    KRVErrorChecker& operator=(outcome const& result) {
        result.set_checked();
        if (result.error_number() != 0) Check(result);
        return *this;
    }

    // Marks `result` checked first, whatever follows; then applies the policy
    // when its error number is not 0.
    void Check(outcome const& result) const;

    void SetReportPolicy(ReportPolicyEnum policy) { m_policy = policy; }
    // The role is kept for the caller's bookkeeping; no check reads it.
    void SetReporter(ComponentRoleEnum role) { m_reporter = role; }
    ComponentRoleEnum Reporter() const { return m_reporter; }

private:
    ComponentRoleEnum m_reporter = kComponentRoleUnspecified;
    ReportPolicyEnum m_policy = kThrow;
};

}  // namespace GVX
