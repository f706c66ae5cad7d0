#pragma once
// Private: which of an importer's kinds an interface object is (the first whose cast
// succeeds) and where that kind's interface lies in it. Both depend only on the object's
// dynamic type and on the subobject the pointer designates, so they are remembered, and an
// import of many objects of a few types casts once per type instead of once per object.
// Shared by all threads. Reading takes no lock and no atomic read-modify-write: entries
// are written once, before the count that publishes them; adding one takes a flag without
// waiting, and while another thread holds it the answer is simply not kept.

#include <atomic>
#include <cstddef>
#include <typeinfo>

namespace Import::detail {

template <class Base, std::size_t N>
class kind_cache {
public:
    // The kind's interface in the object (null when the object is not of that kind).
    using cast = void const* (*)(Base const*);
    struct found {
        std::size_t kind;  // N: none of them
        void const* at;    // the kind's interface
    };

    constexpr kind_cache() = default;

    // `object` is non-null and completely constructed.
    found find(Base const* object, cast const (&casts)[N]) {
        std::type_info const* const type = &typeid(*object);
        char const* const whole = static_cast<char const*>(dynamic_cast<void const*>(object));
        std::ptrdiff_t const from = reinterpret_cast<char const*>(object) - whole;
        std::size_t const known = size_.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < known; ++i)
            if (seen_[i].type == type && seen_[i].from == from) return answer(seen_[i], whole);
        entry e{type, from, N, 0};
        for (std::size_t k = 0; k < N; ++k)
            if (void const* at = casts[k](object)) {
                e.kind = k;
                e.offset = static_cast<char const*>(at) - whole;
                break;
            }
        if (!busy_.test_and_set(std::memory_order_acquire)) {
            std::size_t const size = size_.load(std::memory_order_relaxed);
            if (size < capacity) {
                seen_[size] = e;
                size_.store(size + 1, std::memory_order_release);
            }
            busy_.clear(std::memory_order_release);
        }
        return answer(e, whole);
    }

private:
    static constexpr std::size_t capacity = 32;
    struct entry {
        std::type_info const* type = nullptr;
        std::ptrdiff_t from = 0;  // the object's place in its complete object
        std::size_t kind = N;
        std::ptrdiff_t offset = 0;  // the kind's interface's place
    };
    static found answer(entry const& e, char const* whole) {
        return {e.kind, e.kind == N ? nullptr : whole + e.offset};
    }

    std::atomic_flag busy_{};
    std::atomic<std::size_t> size_{0};
    entry seen_[capacity]{};
};

// A kind's cast for a kind_cache.
template <class Kind, class Base>
void const* kind_cast(Base const* object) {
    return dynamic_cast<Kind const*>(object);
}

}  // namespace Import::detail
