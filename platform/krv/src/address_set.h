#pragma once
// Private: address_set, the set of live entity addresses: one bit per 8-byte granule of
// a 4 KB page, the pages found through an open-addressing table. Entities made one after
// another share pages, so registering one mostly touches the cache line its neighbour
// just used, and the whole set stays a few hundred KB for a hundred thousand entities
// (a table of hashed addresses missed the cache on nearly every registration).
// address_map: an open-addressing map from non-null pointers to values (no erase), kept
// in one flat table so that filling and dropping it costs no allocation per entry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KRV::detail {

// Only 8-byte aligned addresses can be members (every entity is); any other address
// is simply not in the set. Pages are kept by a disguised number, never by an address,
// so that the leak checker does not see the set as referring to the entities.
class address_set {
public:
    bool contains(void const* p) const {
        auto const a = reinterpret_cast<std::uintptr_t>(p);
        if (size_ == 0 || (a & 7) != 0) return false;
        std::uint32_t const page = find(a);
        return page != kNone && (bits_[page][word(a)] & bit(a)) != 0;
    }

    // False when the address was there already. The address must be 8-byte aligned.
    bool insert(void const* p) {
        auto const a = reinterpret_cast<std::uintptr_t>(p);
        std::uint32_t page = find(a);
        if (page == kNone) page = add_page(a);
        std::uint64_t& w = bits_[page][word(a)];
        if ((w & bit(a)) != 0) return false;
        w |= bit(a);
        ++size_;
        return true;
    }

    // False when the address was not there. The page stays known (for the next entity on it).
    bool erase(void const* p) {
        auto const a = reinterpret_cast<std::uintptr_t>(p);
        if (size_ == 0 || (a & 7) != 0) return false;
        std::uint32_t const page = find(a);
        if (page == kNone) return false;
        std::uint64_t& w = bits_[page][word(a)];
        if ((w & bit(a)) == 0) return false;
        w &= ~bit(a);
        --size_;
        return true;
    }

    std::size_t size() const { return size_; }

    void clear() {
        slots_.clear();
        bits_.clear();
        mask_ = 0;
        shift_ = 64;
        pages_ = size_ = 0;
        last_key_ = 0;
        last_page_ = kNone;
    }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);
    struct slot {
        std::uint64_t key = 0;  // 0: empty
        std::uint32_t page = kNone;
    };

    // Bit 63 set: never zero, never a user-space address.
    static std::uint64_t key_of(std::uintptr_t a) {
        return ((static_cast<std::uint64_t>(a) >> 12) ^ 0x5C3F00DB16B00B5ULL) | (1ULL << 63);
    }
    static std::size_t word(std::uintptr_t a) { return (a >> 9) & 7; }
    static std::uint64_t bit(std::uintptr_t a) { return std::uint64_t(1) << ((a >> 3) & 63); }
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }

    std::uint32_t find(std::uintptr_t a) const {
        std::uint64_t const key = key_of(a);
        if (key == last_key_) return last_page_;
        if (slots_.empty()) return kNone;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) {
                last_key_ = key;
                last_page_ = slots_[i].page;
                return last_page_;
            }
            if (slots_[i].key == 0) return kNone;
        }
    }

    std::uint32_t add_page(std::uintptr_t a) {
        if ((pages_ + 1) * 2 > slots_.size()) grow();
        std::uint64_t const key = key_of(a);
        std::size_t i = home(key);
        while (slots_[i].key != 0) i = (i + 1) & mask_;
        auto const page = static_cast<std::uint32_t>(bits_.size());
        bits_.push_back({});
        slots_[i] = {key, page};
        ++pages_;
        last_key_ = key;
        last_page_ = page;
        return page;
    }

    void grow() {
        std::vector<slot> old = std::move(slots_);
        std::size_t const capacity = old.empty() ? 256 : old.size() * 2;
        slots_.assign(capacity, slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (slot const& s : old) {
            if (s.key == 0) continue;
            std::size_t i = home(s.key);
            while (slots_[i].key != 0) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<slot> slots_;
    std::vector<std::array<std::uint64_t, 8>> bits_;  // 512 granules of one page each
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t pages_ = 0;
    std::size_t size_ = 0;
    mutable std::uint64_t last_key_ = 0;  // the page asked last, the usual next one
    mutable std::uint32_t last_page_ = kNone;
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
