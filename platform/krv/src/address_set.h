#pragma once
// Private: address_set, the set of live entity addresses: one bit per 8-byte granule of
// a 4 KB page, the pages found through an open-addressing table. Entities made one after
// another share pages, so registering one mostly touches the cache line its neighbour
// just used, and the whole set stays a few hundred KB for a hundred thousand entities
// (a table of hashed addresses missed the cache on nearly every registration).
// dense_map (and address_map, keyed by address): a map without erase, its entries
// in insertion order, so that filling and dropping it costs no allocation per entry.
// address_index: addresses to small numbers in one flat table, reused without freeing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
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
        for (recent& r : recent_) r = recent{};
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
        recent& r = recent_[(a >> 12) % kRecent];
        if (r.key == key) return r.page;
        if (slots_.empty()) return kNone;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) {
                r = {key, slots_[i].page};
                return r.page;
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
        recent_[(a >> 12) % kRecent] = {key, page};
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
    // The pages asked last, by the low bits of their number: entities of a few sizes are
    // made from a few blocks at once, so the next entity's page is mostly among them.
    static constexpr std::size_t kRecent = 16;
    struct recent {
        std::uint64_t key = 0;  // 0: none (no key is 0)
        std::uint32_t page = kNone;
    };
    mutable std::array<recent, kRecent> recent_{};
};

// dense_map: entries in insertion order, with an open-addressing index over them
// (Traits: hash(key) and same(a, b)), so that filling, walking and dropping it touches
// memory in the order it was filled and costs no allocation per entry. Each index slot
// keeps the upper half of its key's hash beside the position, so that a probe past
// other keys compares hashes in the index instead of reading their entries (on a large
// map, each entry read is a cache miss). Entries are
// stored in blocks and never move (engine shapes would be copied, not moved): references
// hold for the map's life, iterators until the next insertion.
template <class Key, class Value, class Traits>
class dense_map {
    using slot = std::pair<Key, Value>;

public:
    using iterator = typename std::deque<slot>::iterator;
    using const_iterator = typename std::deque<slot>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(Key const& key) {
        std::size_t i = locate(key);
        return i == npos || index_[i] == 0 ? end() : entries_.begin() + (position(index_[i]) - 1);
    }
    const_iterator find(Key const& key) const { return const_cast<dense_map*>(this)->find(key); }
    // The value of the key, null when there is none.
    Value* seek(Key const& key) {
        std::size_t i = locate(key);
        return i == npos || index_[i] == 0 ? nullptr : &entries_[position(index_[i]) - 1].second;
    }
    Value const* seek(Key const& key) const { return const_cast<dense_map*>(this)->seek(key); }
    std::size_t count(Key const& key) const { return seek(key) ? 1 : 0; }
    Value& at(Key const& key) { return *seek(key); }
    Value const& at(Key const& key) const { return *seek(key); }
    // Inserts (key, value) unless the key is there; the entry and whether it is new.
    std::pair<iterator, bool> emplace(Key const& key, Value value) {
        if ((entries_.size() + 1) * 2 > index_.size()) rehash(index_.empty() ? 64 : index_.size() * 2);
        std::uint64_t const h = mixed(key);
        std::size_t i = locate(key, h);
        if (index_[i] != 0) return {entries_.begin() + (position(index_[i]) - 1), false};
        entries_.emplace_back(key, std::move(value));
        index_[i] = slot_of(entries_.size(), h);
        return {entries_.end() - 1, true};
    }
    Value& operator[](Key const& key) { return emplace(key, Value()).first->second; }
    // Asks for the index slot of a key ahead of looking it up or adding it (a large map's
    // index is far out of the caches).
    void prefetch(Key const& key) const {
        if (!index_.empty()) __builtin_prefetch(&index_[home(mixed(key))]);
    }
    // Room for n entries without growing.
    void reserve(std::size_t n) {
        if (n * 2 > index_.size()) rehash(n * 2);
    }
    // Empties the map for the next fill of about the same size: the index keeps its room
    // unless the fill just dropped used under an eighth of it.
    void clear() {
        bool const keep = entries_.size() * 8 >= index_.size();
        entries_.clear();
        if (keep) {
            std::fill(index_.begin(), index_.end(), std::uint64_t(0));
        } else {
            index_ = {};
            mask_ = 0;
            shift_ = 64;
        }
    }

private:
    static constexpr std::size_t npos = ~std::size_t(0);
    // A slot: the entry's 1-based position in the low half (0: empty), the upper half
    // of its mixed hash in the high half.
    static std::uint64_t mixed(Key const& key) { return Traits::hash(key) * 0x9E3779B97F4A7C15ULL; }
    static std::uint64_t slot_of(std::size_t position, std::uint64_t h) {
        return (h & ~std::uint64_t(0xffffffff)) | static_cast<std::uint64_t>(position);
    }
    static std::size_t position(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xffffffff); }
    std::size_t home(std::uint64_t h) const { return static_cast<std::size_t>(h >> shift_); }
    std::size_t locate(Key const& key) const { return index_.empty() ? npos : locate(key, mixed(key)); }
    std::size_t locate(Key const& key, std::uint64_t h) const {
        std::uint64_t const tag = h & ~std::uint64_t(0xffffffff);
        std::size_t i = home(h);
        for (;; i = (i + 1) & mask_) {
            std::uint64_t const s = index_[i];
            if (s == 0) return i;
            if ((s & ~std::uint64_t(0xffffffff)) == tag && Traits::same(entries_[position(s) - 1].first, key)) return i;
        }
    }
    void rehash(std::size_t wanted) {
        std::size_t capacity = 64;
        while (capacity < wanted) capacity *= 2;
        index_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            std::uint64_t const h = mixed(entries_[k].first);
            std::size_t i = home(h);
            while (index_[i] != 0) i = (i + 1) & mask_;
            index_[i] = slot_of(k + 1, h);
        }
    }
    std::deque<slot> entries_;
    std::vector<std::uint64_t> index_;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

// Keys compared by address (Fibonacci hashing spreads aligned addresses).
struct address_traits {
    template <class Key>
    static std::uint64_t hash(Key key) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    }
    template <class Key>
    static bool same(Key a, Key b) {
        return a == b;
    }
};

template <class Key, class Value>
using address_map = dense_map<Key, Value, address_traits>;

// address_index: addresses to small numbers in one flat open-addressing table. Sized for
// the entries expected and reset between uses without freeing, so that marking the edges
// of one body after another allocates nothing; it grows if the estimate was short.
class address_index {
public:
    address_index() = default;
    explicit address_index(std::size_t most) { reset(most); }
    // Empties the table, with room for `most` entries.
    void reset(std::size_t most) {
        std::size_t capacity = 64;
        while (capacity < 2 * most + 2) capacity *= 2;
        // An all-zero slot is empty: a table of the same size is cleared in one pass.
        if (slots_.size() == capacity) std::memset(static_cast<void*>(slots_.data()), 0, capacity * sizeof(slot));
        else slots_.assign(capacity, slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
    }
    // The number of a non-null address, given `next` when it has none yet.
    int emplace(void const* p, int next) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        auto const key = reinterpret_cast<std::uintptr_t>(p);
        std::size_t i = home(key);
        for (; slots_[i].key != 0; i = (i + 1) & mask_)
            if (slots_[i].key == key) return slots_[i].value;
        slots_[i] = {key, next};
        ++size_;
        return next;
    }
    // True the first time a non-null address is given.
    bool first(void const* p) {
        int const fresh = static_cast<int>(size_);
        return emplace(p, fresh) == fresh;
    }
    std::size_t capacity() const { return slots_.size(); }

private:
    struct slot {
        std::uintptr_t key = 0;  // 0: empty
        int value = 0;
    };
    std::size_t home(std::uintptr_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void grow() {
        std::vector<slot> old = std::move(slots_);
        reset(old.size());
        for (slot const& s : old)
            if (s.key != 0) emplace(reinterpret_cast<void const*>(s.key), s.value);
    }
    std::vector<slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t size_ = 0;
};

}  // namespace KRV::detail
