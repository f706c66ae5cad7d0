#pragma once
// Private: shape_map, a dense_map keyed by engine shapes as the engine compares them
// (same TShape and location, any orientation).

#include <cstdint>

#include <TopoDS_Shape.hxx>

#include "address_set.h"

namespace KRV::bridge {

struct shape_traits {
    static std::uint64_t hash(TopoDS_Shape const& s) {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s.TShape().get()));
        if (!s.Location().IsIdentity()) h ^= static_cast<std::uint64_t>(s.Location().HashCode(0x7fffffff)) << 17;
        return h;
    }
    static bool same(TopoDS_Shape const& a, TopoDS_Shape const& b) { return a.IsSame(b); }
};

template <class Value>
using shape_map = KRV::detail::dense_map<TopoDS_Shape, Value, shape_traits>;

}  // namespace KRV::bridge
