#pragma once

namespace GVX {

// The library's one assertion hook for failed internal checks: when the
// framework's assertions are enabled, reports `what` under the assertion lock.
// Never throws and never stops execution.
void RunAssertionHook(char const* what) noexcept;

}  // namespace GVX
