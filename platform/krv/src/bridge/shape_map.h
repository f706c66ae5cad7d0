#pragma once
// Private: maps keyed by engine shapes as the engine compares them (same TShape and
// location, any orientation): shape_map holds its key shapes; shape_key_map only
// names them (no reference counting, no touching the shape), for maps that live no
// longer than the shapes they are asked about.

#include <cstdint>

#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

#include "address_set.h"

namespace KRV::bridge {

// A shape's identity: its TShape (not owned) and location.
struct shape_key {
    TopoDS_TShape const* tshape = nullptr;
    TopLoc_Location location;
    shape_key() = default;
    shape_key(TopoDS_Shape const& s) : tshape(s.TShape().get()), location(s.Location()) {}  // NOLINT: implicit
};

struct shape_traits {
    static std::uint64_t hash(TopoDS_TShape const* tshape, TopLoc_Location const& location) {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(tshape));
        if (!location.IsIdentity()) h ^= static_cast<std::uint64_t>(location.HashCode(0x7fffffff)) << 17;
        return h;
    }
    static std::uint64_t hash(TopoDS_Shape const& s) { return hash(s.TShape().get(), s.Location()); }
    static std::uint64_t hash(shape_key const& k) { return hash(k.tshape, k.location); }
    static bool same(TopoDS_Shape const& a, TopoDS_Shape const& b) { return a.IsSame(b); }
    static bool same(shape_key const& a, shape_key const& b) {
        return a.tshape == b.tshape && a.location == b.location;
    }
};

template <class Value>
using shape_map = KRV::detail::dense_map<TopoDS_Shape, Value, shape_traits>;
template <class Value>
using shape_key_map = KRV::detail::dense_map<shape_key, Value, shape_traits>;

}  // namespace KRV::bridge
