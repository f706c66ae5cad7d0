#pragma once
// Private: address_set, an open-addressing set of pointer-sized keys (linear probing,
// backward-shift erase), so that registering, unregistering and asking for an entity
// costs one short probe and no allocation per entity. Key 0 is reserved for empty slots.

#include <cstddef>
#include <cstdint>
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

}  // namespace KRV::detail
