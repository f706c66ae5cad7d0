#pragma once
// Private: room for further elements of a vector (or an array with size, capacity and
// reserve alike), for builders that take size hints.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace GVX {

// Capacity for `more` further elements, growing at least geometrically so that
// repeated hints stay amortised.
template <class Array>
void GrowFor(Array& v, std::size_t more) {
    std::size_t const need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
}

}  // namespace GVX
