// KRVErrorChecker: what a failed kernel outcome does, by report policy.
#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <krv/outcome.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

void KRVErrorChecker::Check(outcome const& result) const {
    // Marked first, so the outcome counts as handled on every path below, including the throw.
    result.set_checked();
    if (result.error_number() == 0) return;

    switch (m_policy) {
    case kThrow: {
        KRVException failure;
        failure.SetKRVErrorNumber(result.error_number());
        // Reported before the throw, so the failure reaches the hook even if a caller swallows the
        // exception.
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

}  // namespace GVX
