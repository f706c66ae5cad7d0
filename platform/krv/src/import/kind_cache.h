#pragma once
// Private: which of an importer's kinds an interface object is (the first whose cast
// succeeds) and where that kind's interface lies in it. Both depend only on the object's
// dynamic type and on the subobject the pointer designates, so they are remembered, and an
// import of many objects of a few types casts once per type instead of once per object.
// Shared by all threads and taken without waiting: while it is busy the casts run again.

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
        if (!busy_.test_and_set(std::memory_order_acquire)) {
            for (std::size_t i = 0; i < size_; ++i)
                if (seen_[i].type == type && seen_[i].from == from) {
                    entry const known = seen_[i];
                    busy_.clear(std::memory_order_release);
                    return answer(known, whole);
                }
            busy_.clear(std::memory_order_release);
        }
        entry e{type, from, N, 0};
        for (std::size_t k = 0; k < N; ++k)
            if (void const* at = casts[k](object)) {
                e.kind = k;
                e.offset = static_cast<char const*>(at) - whole;
                break;
            }
        if (!busy_.test_and_set(std::memory_order_acquire)) {
            if (size_ < capacity) seen_[size_++] = e;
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
    entry seen_[capacity]{};
    std::size_t size_ = 0;
};

// A kind's cast for a kind_cache.
template <class Kind, class Base>
void const* kind_cast(Base const* object) {
    return dynamic_cast<Kind const*>(object);
}

}  // namespace Import::detail
