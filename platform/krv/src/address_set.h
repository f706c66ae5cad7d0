#pragma once
// Private: address_set, an open-addressing set of pointer-sized keys (linear probing,
// backward-shift erase), so that registering, unregistering and asking for an entity
// costs one short probe and no allocation per entity. Key 0 is reserved for empty slots.
// address_map: the same for a map from non-null pointers to values (no erase), kept in
// one flat table so that filling and dropping it costs no allocation per entry.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KRV::detail {

class address_set {
public:
    bool contains(std::uintptr_t key) const {
        if (size_ == 0) return false;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

    // False when the key was there already.
    bool insert(std::uintptr_t key) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = home(key);
        for (; slots_[i] != 0; i = (i + 1) & mask_)
            if (slots_[i] == key) return false;
        slots_[i] = key;
        ++size_;
        return true;
    }

    // False when the key was not there.
    bool erase(std::uintptr_t key) {
        if (size_ == 0) return false;
        std::size_t i = home(key);
        while (slots_[i] != key) {
            if (slots_[i] == 0) return false;
            i = (i + 1) & mask_;
        }
        // Shift later keys of the run back so that no probe sequence is cut.
        for (std::size_t j = (i + 1) & mask_; slots_[j] != 0; j = (j + 1) & mask_) {
            std::size_t const h = home(slots_[j]);
            bool const stays = (i <= j) ? (i < h && h <= j) : (i < h || h <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = 0;
        --size_;
        return true;
    }

    std::size_t size() const { return size_; }

private:
    std::size_t home(std::uintptr_t key) const {
        // Fibonacci hashing spreads aligned addresses over the table.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }

    void grow() {
        std::vector<std::uintptr_t> old = std::move(slots_);
        std::size_t const capacity = old.empty() ? 1024 : old.size() * 2;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (std::uintptr_t key : old)
            if (key != 0) insert(key);
    }

    std::vector<std::uintptr_t> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t size_ = 0;
};

// Entries move when the table grows: references and iterators hold until the next
// insertion. Iteration order is the table's.
template <class Key, class Value>
class address_map {
    using slot = std::pair<Key, Value>;

public:
    template <class Slot>
    class basic_iterator {
    public:
        basic_iterator(Slot* at, Slot* end) : at_(at), end_(end) { skip(); }
        Slot& operator*() const { return *at_; }
        Slot* operator->() const { return at_; }
        basic_iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(basic_iterator const& other) const { return at_ == other.at_; }

    private:
        void skip() {
            while (at_ != end_ && at_->first == nullptr) ++at_;
        }
        Slot* at_;
        Slot* end_;
    };
    using iterator = basic_iterator<slot>;
    using const_iterator = basic_iterator<slot const>;

    iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    iterator find(Key key) {
        std::size_t i = locate(key);
        return i == npos || slots_[i].first == nullptr ? end() : iterator(&slots_[i], slots_.data() + slots_.size());
    }
    const_iterator find(Key key) const {
        std::size_t i = locate(key);
        return i == npos || slots_[i].first == nullptr
                   ? end()
                   : const_iterator(&slots_[i], slots_.data() + slots_.size());
    }
    std::size_t count(Key key) const { return find(key) == end() ? 0 : 1; }
    Value& at(Key key) { return find(key)->second; }
    Value const& at(Key key) const { return find(key)->second; }

    // Inserts (key, value) unless the key is there; the entry and whether it is new.
    std::pair<iterator, bool> emplace(Key key, Value value) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = locate(key);
        bool const fresh = slots_[i].first == nullptr;
        if (fresh) {
            slots_[i] = slot(key, std::move(value));
            ++size_;
        }
        return {iterator(&slots_[i], slots_.data() + slots_.size()), fresh};
    }
    Value& operator[](Key key) { return emplace(key, Value()).first->second; }
    // Room for n entries without growing.
    void reserve(std::size_t n) {
        while (n * 2 > slots_.size()) grow();
    }

private:
    static constexpr std::size_t npos = ~std::size_t(0);

    std::size_t locate(Key key) const {
        if (slots_.empty()) return npos;
        auto const k = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        std::size_t i = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ULL) >> shift_);
        while (slots_[i].first != nullptr && slots_[i].first != key) i = (i + 1) & mask_;
        return i;
    }

    void grow() {
        std::vector<slot> old = std::move(slots_);
        std::size_t const capacity = old.empty() ? 64 : old.size() * 2;
        slots_.clear();
        slots_.resize(capacity);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (slot& s : old)
            if (s.first != nullptr) emplace(s.first, std::move(s.second));
    }

    std::vector<slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t size_ = 0;
};

}  // namespace KRV::detail
