#include "HandleTable.h"

#include <cstdlib>
#include <new>
#include <type_traits>

namespace tsxhost::internal {

static_assert(std::is_trivially_copyable_v<HandleTable::Slot> && std::is_aggregate_v<HandleTable::Slot>,
              "zeroed memory is a table of free slots");

// One zeroed block for all the slots: the system hands it out untouched, so
// the pages of slots never handed out cost nothing.
HandleTable::HandleTable() : slots_(static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot))))
{
    if (!slots_)
        throw std::bad_alloc();
}

HandleTable::~HandleTable()
{
    std::free(slots_);
}

tsxHANDLE HandleTable::Allocate(Kind kind, void* object)
{
    std::uint32_t index;
    if (free_.size() > kReuseDelay || (count_ >= kSlots && !free_.empty())) {
        index = free_.front();
        free_.pop_front();
    } else if (count_ < kSlots) {
        index = count_++;
    } else {
        return 0;
    }
    Slot& s = slots_[index];
    ++s.generation; // generations start at 1, so no handle is ever 0
    s.handle = (std::uint32_t(s.generation) << kIndexBits) | index;
    s.kind = static_cast<std::uint8_t>(kind);
    s.kindBit = static_cast<std::uint8_t>(KindBit(kind));
    s.object = object;
    if (kind == Kind::Material) {
        s.material = MaterialState{};
    } else {
        s.node = NodeState{};
        s.node.visible = true;
    }
    return s.handle;
}

void HandleTable::Release(tsxHANDLE h)
{
    Slot* s = Find(h, ~0u);
    if (!s)
        return;
    s->handle = 0;
    s->kind = 0;
    s->kindBit = 0;
    s->object = nullptr;
    // A slot whose generation is used up is retired for good: handing it out
    // again would revive handles someone may still hold.
    if (s->generation < kMaxGeneration)
        free_.push_back(h & kIndexMask);
    else
        ++retired_;
}

} // namespace tsxhost::internal
