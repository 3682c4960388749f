/*
 * Numbers blocks by hashing their packed coordinates into a table and stepping to the next slot on
 * a collision. Clear must run first, since it creates the table. FindOrAdd keeps it at most half
 * full, so every search meets an empty slot and ends.
 */
#include "BlockDirectory.h"

#include <algorithm>
#include <bit>

namespace edmetaball {

std::uint64_t BlockDirectory::Key(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // In-range coordinates fill bits 0 to 62, so no key equals kEmpty; (1, 2, 0) gives 1 + 2 *
    // 2^21 = 4194305.
    return static_cast<std::uint64_t>(x) | static_cast<std::uint64_t>(y) << kCoordinateBits |
           static_cast<std::uint64_t>(z) << (2 * kCoordinateBits);
}

std::size_t BlockDirectory::Slot(std::uint64_t key) const
{
    // A multiplicative mix: neighbouring blocks land far apart.
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & mask_;
}

void BlockDirectory::Clear(std::size_t expected)
{
    // For 100 expected blocks, 200 is rounded up to 256 slots, and the mask needs that power of
    // two.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(64, expected * 2));
    if (keys_.size() != capacity) {
        keys_.assign(capacity, kEmpty);
        values_.assign(capacity, -1);
    } else {
        // Old values may stay, as they are read only beside a matching key.
        std::fill(keys_.begin(), keys_.end(), kEmpty);
    }
    mask_ = capacity - 1;
    size_ = 0;
}

std::int32_t BlockDirectory::Find(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const std::uint64_t key = Key(x, y, z);
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & mask_) {
        if (keys_[slot] == key)
            return values_[slot];
        if (keys_[slot] == kEmpty)
            return -1;
    }
}

std::int32_t BlockDirectory::FindOrAdd(std::int32_t x, std::int32_t y, std::int32_t z, bool& added)
{
    const std::uint64_t key = Key(x, y, z);
    std::size_t slot = Slot(key);
    for (; keys_[slot] != kEmpty; slot = (slot + 1) & mask_) {
        if (keys_[slot] == key) {
            added = false;
            return values_[slot];
        }
    }
    added = true;
    keys_[slot] = key;
    values_[slot] = size_++;
    if (static_cast<std::size_t>(size_) * 2 > keys_.size())
        Grow();
    // Grow moves slots but keeps numbers, so slot may be stale here.
    return size_ - 1;
}

void BlockDirectory::Grow()
{
    std::vector<std::uint64_t> keys(keys_.size() * 2, kEmpty);
    std::vector<std::int32_t> values(keys.size(), -1);
    keys.swap(keys_);
    values.swap(values_);
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == kEmpty)
            continue;
        // The mask has changed, so each key is placed anew; keys are unique, so any free slot ends
        // the search.
        std::size_t slot = Slot(keys[i]);
        while (keys_[slot] != kEmpty)
            slot = (slot + 1) & mask_;
        keys_[slot] = keys[i];
        values_[slot] = values[i];
    }
}

} // namespace edmetaball
