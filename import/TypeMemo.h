#pragma once
// Private: answers that depend only on an object's dynamic type and on which of its
// subobjects a pointer designates (a chain of dynamic casts, a base's offset), remembered
// so that many objects of a few types pay the casts once per type.

#include <atomic>
#include <cstddef>
#include <typeinfo>

namespace GVX::detail {

// The complete object `object` is part of (it must be completely constructed).
template <class Object>
char const* CompleteObject(Object const* object) {
    return static_cast<char const*>(dynamic_cast<void const*>(object));
}

// Shared by all threads and taken without waiting: while another thread holds it, the
// answer is computed again.
template <class Value>
class TypeMemo {
public:
    constexpr TypeMemo() = default;

    // compute() answers for `object` (non-null, completely constructed); its answer is
    // kept for the object's type and subobject while there is room.
    template <class Object, class Compute>
    Value Get(Object const* object, Compute const& compute) {
        std::type_info const* const type = &typeid(*object);
        std::ptrdiff_t const at = reinterpret_cast<char const*>(object) - CompleteObject(object);
        if (!m_busy.test_and_set(std::memory_order_acquire)) {
            for (std::size_t i = 0; i < m_size; ++i)
                if (m_seen[i].type == type && m_seen[i].at == at) {
                    Value const known = m_seen[i].value;
                    m_busy.clear(std::memory_order_release);
                    return known;
                }
            m_busy.clear(std::memory_order_release);
        }
        Value const value = compute();
        if (!m_busy.test_and_set(std::memory_order_acquire)) {
            if (m_size < kCapacity) m_seen[m_size++] = {type, at, value};
            m_busy.clear(std::memory_order_release);
        }
        return value;
    }

private:
    static constexpr std::size_t kCapacity = 32;
    struct Entry {
        std::type_info const* type = nullptr;
        std::ptrdiff_t at = 0;
        Value value{};
    };
    std::atomic_flag m_busy{};
    Entry m_seen[kCapacity]{};
    std::size_t m_size = 0;
};

}  // namespace GVX::detail
