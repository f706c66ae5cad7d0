// The failure helper of the curve classes: assertion hook, then GVX::GeneralException.
#include "curves/CheckedIndex.h"

#include <gvx/Exception.h>

#include "kernel/KRVAssertionHook.h"

namespace GVX {

void FailWithGeneralException(char const* text) {
    RunAssertionHook(text);
    throw GeneralException(text);
}

}  // namespace GVX
