// HandleTable.h — the host's 32-bit handles: an index into one table and a
// generation. The plug-in makes some twenty host calls per particle and
// frame, so a lookup is one index computation, one compare of the whole
// handle and one kind test; and what those calls read and write (a node's
// placement and visibility, its first material, a material's colour) lives
// in the slot itself. A particle's frame thus touches the one cache line of
// its node's slot and the one of its material's, and slots made one after
// the other sit side by side.
#pragma once

#include "TsxHost.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace tsxhost::internal {

constexpr std::uint32_t KindBit(Kind k)
{
    return 1u << static_cast<unsigned>(k);
}
constexpr std::uint32_t kNodeKinds =
    KindBit(Kind::Polyhedron) | KindBit(Kind::MetaballGroup) | KindBit(Kind::MetaballPrimitive);
constexpr std::uint32_t kPaintableKinds = KindBit(Kind::Polyhedron) | KindBit(Kind::MetaballPrimitive);

// Where a turn about an axis (tsxGNodeRotate) has got to. A preview turns
// every particle each frame and sets its location and rotation afresh in the
// next, so most turns are never looked at: a turn is noted (Node::pendingTurn)
// and worked out only when something reads the location or the rotation,
// from the very values it would have been worked out from at once.
enum TurnState : std::uint8_t {
    kTurnMovePending = 1,   // `location` is the location before the turn
    kTurnRotatePending = 2, // `rotation` is the rotation before the turn
    kTurnOrientation = 4,   // the orientation is Node::turnedOrientation, until the rotation is set
    kTurnEulerKnown = 8,    // with kTurnOrientation: `rotation` holds its Euler angles
};

// A node's state that the per-frame calls reach. `size` is the extent asked
// for with tsxGNodeSetSize; until then (`sized` false) the size is the
// geometry's own extent, whatever the geometry becomes.
struct NodeState {
    TVec3f location;
    TVec3f rotation;
    TVec3f size;
    tsxMATERIAL firstMaterial; // the material of face index 0; 0 while it has none
    bool visible;
    bool sized;
    bool hasScript;    // keys go into the node's script
    std::uint8_t turn; // TurnState bits; 0: location and rotation are as they read
};

// A material's colour, and the four floats of the colour parameter of its
// "plain color" colour shader, which that parameter keeps here rather than
// in the shader (`hasPlainColor` false: there is no such parameter). A
// colour change per particle and frame thus writes this line and no other.
struct MaterialState {
    TColorRGBA color;
    bool hasPlainColor;
    alignas(4) std::uint8_t plainColor[16];
};

class HandleTable {
public:
    static constexpr unsigned kIndexBits = 22;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
    // A freed slot waits behind this many others before it is reused, so a
    // handle that was just freed keeps being refused for a good while.
    static constexpr std::size_t kReuseDelay = 1024;
    // Room for every index a handle can carry where the address space allows
    // (256 MiB of it, of which only the slots handed out are ever touched);
    // a 32-bit process makes do with a quarter of the indices.
    static constexpr std::uint32_t kSlots = sizeof(void*) >= 8 ? kIndexMask + 1 : (kIndexMask + 1) / 4;

    // A plain aggregate: the table's zeroed memory is a table of free slots.
    struct alignas(64) Slot {
        tsxHANDLE handle;         // the live handle, 0 while free
        std::uint16_t generation; // last generation handed out
        std::uint8_t kind;        // a Kind
        std::uint8_t kindBit;     // KindBit(kind); 0 while free, so no lookup matches
        void* object;
        union {
            NodeState node;
            MaterialState material;
        };
    };
    static_assert(sizeof(Slot) == 64, "one cache line per handle");

    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // 0 when the table is exhausted. The slot's state starts zeroed (a node
    // also starts visible).
    tsxHANDLE Allocate(Kind kind, void* object);
    void Release(tsxHANDLE h);

    // The slot of `h` when it is live and of one of the `kinds`. Slots never
    // move, so a slot's address may be kept for as long as its handle lives.
    Slot* Find(tsxHANDLE h, std::uint32_t kinds) const
    {
        // Every index has its slot, zeroed until first handed out, so the
        // compare of the whole handle is the range check too. A handle of 0
        // reaches slot 0, which is either live under another handle or free
        // with kind bit 0: it is refused without a test of its own.
        const std::uint32_t index = h & kIndexMask;
        if (kSlots <= kIndexMask && index >= kSlots)
            return nullptr;
        Slot* s = slots_ + index;
        if (s->handle != h || (s->kindBit & kinds) == 0)
            return nullptr;
        return s;
    }
    // The object behind `h` when it is live and of one of the `kinds`.
    void* Lookup(tsxHANDLE h, std::uint32_t kinds) const
    {
        const Slot* s = Find(h, kinds);
        return s ? s->object : nullptr;
    }
    Kind KindOf(tsxHANDLE h) const
    {
        const Slot* s = Find(h, ~0u);
        return s ? static_cast<Kind>(s->kind) : Kind::None;
    }

    std::size_t SlotCount() const { return count_; }
    // The slots handed out so far: the part of the table that has been touched.
    std::size_t Bytes() const { return count_ * sizeof(Slot) + free_.size() * sizeof(std::uint32_t); }
    std::size_t RetiredCount() const { return retired_; }

private:
    Slot* slots_;                    // kSlots of them
    std::uint32_t count_ = 0;        // slots handed out so far
    std::deque<std::uint32_t> free_; // oldest freed first
    std::size_t retired_ = 0;
};

} // namespace tsxhost::internal
