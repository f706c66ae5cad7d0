#pragma once
// Checked index access of the library's own lists and the failure helper of the curve classes.

#include <cstddef>
#include <stdexcept>

namespace GVX {

// Element i of a list; an index outside it throws std::out_of_range with the
// library's one text for that.
template <class List>
auto& CheckedAt(List& list, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) throw std::out_of_range("invalid vector subscript");
    return list[static_cast<std::size_t>(i)];
}

// The assertion hook, then GVX::GeneralException with `text`.
[[noreturn]] void FailWithGeneralException(char const* text);

}  // namespace GVX
