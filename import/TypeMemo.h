#pragma once
// Private: answers that depend only on an object's dynamic type and on which of its
// subobjects a pointer designates (a chain of dynamic casts, a base's offset),
// remembered per thread so that many objects of a few types pay the casts once per type.

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace GVX::detail {

// The complete object `object` is part of (it must be completely constructed).
template <class Object>
char const* CompleteObject(Object const* object) {
    return static_cast<char const*>(dynamic_cast<void const*>(object));
}

template <class Value>
class TypeMemo {
public:
    // compute() answers for `object` (non-null, completely constructed); its answer is
    // kept for the object's type and subobject while there is room.
    template <class Object, class Compute>
    Value Get(Object const* object, Compute const& compute) {
        std::type_info const* const type = &typeid(*object);
        std::ptrdiff_t const at = reinterpret_cast<char const*>(object) - CompleteObject(object);
        for (Entry const& e : m_seen)
            if (e.type == type && e.at == at) return e.value;
        Value const value = compute();
        if (m_seen.size() < kCapacity) m_seen.push_back({type, at, value});
        return value;
    }

private:
    static constexpr std::size_t kCapacity = 32;
    struct Entry {
        std::type_info const* type;
        std::ptrdiff_t at;
        Value value;
    };
    std::vector<Entry> m_seen;
};

}  // namespace GVX::detail
