#include "kernel/KRVAssertionHook.h"

#include <gvx/Assert.h>

namespace GVX {

void RunAssertionHook(char const* what) noexcept {
    // Called from destructors and catch blocks: a failing report must not
    // turn a recoverable problem into a terminate.
    try {
        if (AssertOption::IsAssertEnabled()) {
            AssertMutexLockGuard guard;
            AssertOption::Report(what);
        }
    } catch (...) {
    }
}

}  // namespace GVX
