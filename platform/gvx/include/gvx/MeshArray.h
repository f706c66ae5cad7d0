#pragma once
// MeshArray: the growable arrays a polygon mesh keeps its values and segments in.

#include <gvx/MeshMemory.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace GVX {

// Elements in order in MeshMemory, read as a vector is. Its first room may lie in a block
// the mesh shares among its arrays (not owned, so that a mesh told its counts takes one
// allocation for all of them); growing past it moves the elements to room of its own.
// Plain values are also appended a run at a time (extend), room made once per run.
template <class T>
class MeshArray {
    static_assert(std::is_nothrow_move_constructible_v<T> && alignof(T) <= 8);
    static constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = T const*;

    MeshArray() = default;
    MeshArray(MeshArray const&) = delete;
    MeshArray& operator=(MeshArray const&) = delete;
    ~MeshArray() {
        if constexpr (!kPlain) std::destroy_n(m_data, m_size);
        Release();
    }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    T const* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    T const& operator[](std::size_t i) const { return m_data[i]; }
    T const& at(std::size_t i) const {
        if (i >= m_size) throw std::out_of_range("MeshArray::at");
        return m_data[i];
    }
    T& front() { return m_data[0]; }
    T const& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    T const& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    T const* begin() const { return m_data; }
    T const* end() const { return m_data + m_size; }

    void reserve(std::size_t n) {
        if (n > m_capacity) Reallocate(n);
    }
    // Room for `n` elements at `storage` (8-byte aligned), which outlives the array; only
    // while it is empty.
    void Adopt(void* storage, std::size_t n) {
        Release();
        m_data = static_cast<T*>(storage);
        m_capacity = n;
        m_owned = false;
    }
    template <class... A>
    T& emplace_back(A&&... args) {
        if (m_size == m_capacity) [[unlikely]] {
            // The new element first: an argument may be one of the array's own.
            T fresh(std::forward<A>(args)...);
            Reallocate(std::max<std::size_t>(2 * m_capacity, 4));
            return *::new (static_cast<void*>(m_data + m_size++)) T(std::move(fresh));
        }
        return *::new (static_cast<void*>(m_data + m_size++)) T(std::forward<A>(args)...);
    }
    // `n` new default elements in a row (the first answered). Their room is asked for a
    // line at a time, apart from making them, so that small ones are made by a few wide
    // stores.
    T* emplace_n(std::size_t n) {
        if (m_capacity - m_size < n) Reallocate(std::max(m_size + n, 2 * m_capacity));
        T* const first = m_data + m_size;
        auto const* const bytes = reinterpret_cast<unsigned char const*>(first);
        for (std::size_t at = 0; at < n * sizeof(T); at += 64) MeshMemory::WarmAhead(bytes + at);
        for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(first + i)) T();
        m_size += n;
        return first;
    }
    // Elements made one at a time in room made at once (append_room): Add makes the next
    // in place, so that a caller filling it right away sees what the fresh element holds.
    // The array counts them when the appender ends (an exception included, so that it holds
    // exactly those made); until then the array is not to be changed otherwise.
    class Appender {
    public:
        explicit Appender(MeshArray& array) noexcept : m_array(array), m_next(array.m_data + array.m_size) {}
        Appender(Appender const&) = delete;
        Appender& operator=(Appender const&) = delete;
        ~Appender() { m_array.m_size = static_cast<std::size_t>(m_next - m_array.m_data); }
        template <class... A>
        [[gnu::always_inline]] T& Add(A&&... args) {
            MeshMemory::WarmAhead(m_next);
            T* const made = ::new (static_cast<void*>(m_next)) T(std::forward<A>(args)...);
            ++m_next;
            return *made;
        }

    private:
        MeshArray& m_array;
        T* m_next;
    };
    // Room for `n` more elements, made through the answer's Add (at most `n` of them).
    Appender append_room(std::size_t n) {
        if (m_capacity - m_size < n) Reallocate(std::max(m_size + n, 2 * m_capacity));
        return Appender(*this);
    }
    [[gnu::always_inline]] void push_back(T const& value) {
        if constexpr (kPlain) {
            T const copy = value;  // `value` may be one of the array's own
            *extend(1) = copy;
        } else {
            emplace_back(value);
        }
    }
    [[gnu::always_inline]] void push_back(T&& value) {
        if constexpr (kPlain) push_back(static_cast<T const&>(value));
        else emplace_back(std::move(value));
    }
    // MeshMemory::WarmAhead beyond the elements so far.
    [[gnu::always_inline]] void WarmAhead() const { MeshMemory::WarmAhead(m_data + m_size); }

    // Plain values only: `n` further entries, to be written by the caller.
    [[gnu::always_inline]] T* extend(std::size_t n) {
        static_assert(kPlain);
        if (m_capacity - m_size < n) Reallocate(std::max(m_size + n, 2 * m_capacity));
        T* at = m_data + m_size;
        m_size += n;
        return at;
    }
    // Plain values only: sets the size to `n` (at most the capacity) without writing values.
    void set_size(std::size_t n) {
        static_assert(kPlain);
        m_size = n;
    }
    void append(T const* from, std::size_t n) { std::copy_n(from, n, extend(n)); }
    // Plain values only: shrinks, or grows with `fill`.
    void resize(std::size_t n, T const& fill = T()) {
        if (n <= m_size) {
            set_size(n);
            return;
        }
        std::size_t const more = n - m_size;
        std::fill_n(extend(more), more, fill);
    }

private:
    [[gnu::noinline]] void Reallocate(std::size_t n) {
        T* fresh = static_cast<T*>(MeshMemory::Allocate(n * sizeof(T)));
        if constexpr (kPlain) {
            if (m_size > 0) std::copy_n(m_data, m_size, fresh);
        } else {
            for (std::size_t i = 0; i < m_size; ++i) {
                ::new (static_cast<void*>(fresh + i)) T(std::move(m_data[i]));
                m_data[i].~T();
            }
        }
        Release();
        m_data = fresh;
        m_capacity = n;
        m_owned = true;
    }
    void Release() {
        if (m_owned) MeshMemory::Deallocate(m_data);
        m_data = nullptr;
        m_owned = false;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_owned = false;
};

}  // namespace GVX
