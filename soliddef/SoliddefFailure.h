#pragma once
// SoliddefFail: how the solid-definition builder fails: the assertion hook, then a
// GVX::GeneralException with the fixed text.

#include "kernel/KRVAssertionHook.h"

#include <gvx/Exception.h>

namespace GVX {

[[noreturn]] inline void SoliddefFail(char const* text) {
    RunAssertionHook(text);
    throw GeneralException(text);
}

}  // namespace GVX
