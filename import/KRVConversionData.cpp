// The owner's resource manager for the import adapter templates, found by one cross cast per owner type.
#include <gvxkrv/KRVConversionData.h>

#include <cstddef>
#include <cstdint>

#include "import/TypeMemo.h"

namespace GVX::detail {

IDataResourceManager const* ResourceParentOf(EntityDataInterface const* owner) {
    if (!owner) return nullptr;
    // The manager's offset in the complete object is fixed by the owner's type.
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    static TypeMemo<std::ptrdiff_t> managerOffset;
    char const* const whole = CompleteObject(owner);
    std::ptrdiff_t const offset = managerOffset.Get(owner, whole, [&] {
        auto const* manager = dynamic_cast<IDataResourceManager const*>(owner);
        return manager ? reinterpret_cast<char const*>(manager) - whole : kNone;
    });
    return offset == kNone ? nullptr : reinterpret_cast<IDataResourceManager const*>(whole + offset);
}

}  // namespace GVX::detail
