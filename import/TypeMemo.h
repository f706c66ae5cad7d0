#pragma once
// Private: answers that depend only on an object's dynamic type and on which of its
// subobjects a pointer designates (a chain of dynamic casts, a base's offset), remembered
// so that many objects of a few types pay the casts once per type.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace GVX::detail {

// The complete object `object` is part of (it must be completely constructed).
template <class Object>
char const* CompleteObject(Object const* object) {
    return static_cast<char const*>(dynamic_cast<void const*>(object));
}

// Shared by all threads. Reading takes no lock and no atomic read-modify-write (those
// wait for every pending store, which an import of ten thousand adapters feels): an entry
// is written once, its type last, in a small open-addressing table, so that a look-up
// costs a probe or two rather than a walk past every type seen. Adding one takes a flag
// without waiting; while another thread holds it, the answer is simply not kept.
template <class Value>
class TypeMemo {
public:
    constexpr TypeMemo() = default;

    // compute() answers for `object` (non-null, completely constructed); its answer is
    // kept for the object's type and subobject while there is room.
    template <class Object, class Compute>
    Value Get(Object const* object, Compute const& compute) {
        return Get(object, CompleteObject(object), compute);
    }
    // The same where the caller has the complete object already.
    template <class Object, class Compute>
    Value Get(Object const* object, char const* whole, Compute const& compute) {
        std::type_info const* const type = &typeid(*object);
        std::ptrdiff_t const at = reinterpret_cast<char const*>(object) - whole;
        std::size_t const home = Home(type, at);
        for (std::size_t i = home;; i = (i + 1) % kSlots) {
            std::type_info const* const seen = m_slots[i].type.load(std::memory_order_acquire);
            if (!seen) break;
            if (seen == type && m_slots[i].at == at) return m_slots[i].value;
        }
        Value const value = compute();
        if (!m_busy.test_and_set(std::memory_order_acquire)) {
            if (m_count < kKept) {
                std::size_t i = home;
                while (m_slots[i].type.load(std::memory_order_relaxed)) i = (i + 1) % kSlots;
                m_slots[i].at = at;
                m_slots[i].value = value;
                m_slots[i].type.store(type, std::memory_order_release);
                ++m_count;
            }
            m_busy.clear(std::memory_order_release);
        }
        return value;
    }

private:
    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kKept = 48;  // the table stays a quarter empty
    static std::size_t Home(std::type_info const* type, std::ptrdiff_t at) {
        auto const key = reinterpret_cast<std::uintptr_t>(type) ^ (static_cast<std::uintptr_t>(at) << 32);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 58);
    }
    struct Slot {
        std::atomic<std::type_info const*> type{nullptr};  // null: free
        std::ptrdiff_t at = 0;
        Value value{};
    };
    std::atomic_flag m_busy{};
    std::size_t m_count = 0;  // under m_busy
    Slot m_slots[kSlots]{};
};

}  // namespace GVX::detail
