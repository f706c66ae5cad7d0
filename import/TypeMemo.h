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

// Shared by all threads. Reading takes no lock and no atomic read-modify-write (those
// wait for every pending store, which an import of ten thousand adapters feels): entries
// are written once, before the count that publishes them. Adding one takes a flag
// without waiting; while another thread holds it, the answer is simply not kept.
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
        std::size_t const known = m_size.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < known; ++i)
            if (m_seen[i].type == type && m_seen[i].at == at) return m_seen[i].value;
        Value const value = compute();
        if (!m_busy.test_and_set(std::memory_order_acquire)) {
            std::size_t const size = m_size.load(std::memory_order_relaxed);
            if (size < kCapacity) {
                m_seen[size] = {type, at, value};
                m_size.store(size + 1, std::memory_order_release);
            }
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
    std::atomic<std::size_t> m_size{0};
    Entry m_seen[kCapacity]{};
};

}  // namespace GVX::detail
