#pragma once
// Kernel containers and the kernel's class allocator.
// - KRV::krv_array<T>: an ordered array that never frees what its elements point to.
// - ENTITY_LIST: an ordered list of distinct entity pointers (not owning).
// - KRV::KRV_heap: base class whose operator new answers null instead of throwing.
// - KRV::krv_alloc_array / krv_free_array: the kernel's array allocator (value-
//   initialised arrays of plain values through KRV_heap; null on failure).

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

class ENTITY;

namespace KRV {

template <class T>
class krv_array {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    krv_array() = default;
    explicit krv_array(std::size_t n) : items_(n) {}
    krv_array(std::size_t n, T const& fill) : items_(n, fill) {}
    krv_array(std::initializer_list<T> init) : items_(init) {}
    krv_array(krv_array const&) = default;
    krv_array(krv_array&&) noexcept = default;
    krv_array& operator=(krv_array const&) = default;
    krv_array& operator=(krv_array&&) noexcept = default;

    std::size_t size() const { return items_.size(); }
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }

    // Checked: an index outside the array throws std::out_of_range.
    T& operator[](std::size_t i) { return items_.at(i); }
    T const& operator[](std::size_t i) const { return items_.at(i); }
    T* data() { return items_.data(); }
    T const* data() const { return items_.data(); }
    T& back() { return items_.back(); }
    T const& back() const { return items_.back(); }

    void push_back(T const& v) { items_.push_back(v); }
    void push_back(T&& v) { items_.push_back(std::move(v)); }
    void pop_back() { items_.pop_back(); }
    // Removes the element at index i (later elements move down); out of range throws.
    void remove(std::size_t i) {
        if (i >= items_.size()) throw std::out_of_range("krv_array::remove");
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void insert(std::size_t i, T const& v) {
        if (i > items_.size()) throw std::out_of_range("krv_array::insert");
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), v);
    }
    void resize(std::size_t n) { items_.resize(n); }
    void reserve(std::size_t n) { items_.reserve(n); }
    // Empties the array and releases its storage; pointed-to objects are untouched.
    void clear() { std::vector<T>().swap(items_); }
    void swap(krv_array& other) noexcept { items_.swap(other.items_); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    friend bool operator==(krv_array const& a, krv_array const& b) { return a.items_ == b.items_; }

private:
    std::vector<T> items_;
};

template <class T>
void swap(krv_array<T>& a, krv_array<T>& b) noexcept { a.swap(b); }

// Class allocator of the kernel. Allocation failure answers null (the new-expression
// then yields null without constructing); tests can make allocations fail through
// KRV::testing (operation "KRV_heap::allocate").
class KRV_heap {
public:
    static void* operator new(std::size_t size) noexcept;
    static void* operator new[](std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete[](void* p) noexcept;
};

// An array of n value-initialised elements from the kernel's allocator; null for n 0
// or when the allocation fails. Free it with krv_free_array.
template <class T>
T* krv_alloc_array(std::size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "kernel arrays hold plain values");
    if (n == 0 || n > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
    void* memory = KRV_heap::operator new[](n * sizeof(T));
    if (!memory) return nullptr;
    T* items = static_cast<T*>(memory);
    std::uninitialized_value_construct_n(items, n);
    return items;
}

template <class T>
void krv_free_array(T* items) {
    KRV_heap::operator delete[](items);
}

}  // namespace KRV

class ENTITY_LIST {
public:
    ENTITY_LIST() = default;
    // Appends the entity unless it is already in the list or null; answers its index
    // (-1 for null).
    int add(ENTITY* e);
    // Removes the entity (later entries move down); answers its former index or -1.
    int remove(ENTITY* e);
    // Index of the entity, -1 when absent.
    int lookup(ENTITY const* e) const;
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Entry i, or null for an index outside the list.
    ENTITY* operator[](int i) const;
    void clear() { items_.clear(); }

    std::vector<ENTITY*>::const_iterator begin() const { return items_.begin(); }
    std::vector<ENTITY*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<ENTITY*> items_;
};
