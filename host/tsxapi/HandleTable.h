// HandleTable.h — the host's 32-bit handles: an index into one table and a
// generation. A lookup is one array access and one compare, because the
// plug-in makes some twenty host calls per particle and frame.
#pragma once

#include "TsxHost.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace tsxhost::internal {

constexpr std::uint32_t KindBit(Kind k) { return 1u << static_cast<unsigned>(k); }
constexpr std::uint32_t kNodeKinds =
    KindBit(Kind::Polyhedron) | KindBit(Kind::MetaballGroup) | KindBit(Kind::MetaballPrimitive);
constexpr std::uint32_t kPaintableKinds = KindBit(Kind::Polyhedron) | KindBit(Kind::MetaballPrimitive);

class HandleTable {
public:
    static constexpr unsigned kIndexBits = 22;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
    // A freed slot waits behind this many others before it is reused, so a
    // handle that was just freed keeps being refused for a good while.
    static constexpr std::size_t kReuseDelay = 1024;

    // 0 when the table is exhausted.
    tsxHANDLE Allocate(Kind kind, void* object);
    void Release(tsxHANDLE h);

    // The object behind `h` when it is live and of one of the `kinds`.
    void* Lookup(tsxHANDLE h, std::uint32_t kinds) const
    {
        const std::uint32_t index = h & kIndexMask;
        if (h == 0 || index >= slots_.size())
            return nullptr;
        const Slot& s = slots_[index];
        if (s.handle != h || ((1u << s.kind) & kinds) == 0)
            return nullptr;
        return s.object;
    }
    Kind KindOf(tsxHANDLE h) const;

    std::size_t SlotCount() const { return slots_.size(); }
    std::size_t Bytes() const { return slots_.capacity() * sizeof(Slot) + free_.size() * sizeof(std::uint32_t); }
    std::size_t RetiredCount() const { return retired_; }

private:
    struct Slot { // 16 bytes: four to a cache line
        tsxHANDLE handle = 0;         // the live handle, 0 while free
        std::uint16_t generation = 0; // last generation handed out
        std::uint8_t kind = 0;        // a Kind
        void* object = nullptr;
    };
    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_; // oldest freed first
    std::size_t retired_ = 0;
};

} // namespace tsxhost::internal
