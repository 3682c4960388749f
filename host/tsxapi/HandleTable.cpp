#include "HandleTable.h"

namespace tsxhost::internal {

tsxHANDLE HandleTable::Allocate(Kind kind, void* object)
{
    std::uint32_t index;
    if (free_.size() > kReuseDelay || (slots_.size() > kIndexMask && !free_.empty())) {
        index = free_.front();
        free_.pop_front();
    } else if (slots_.size() <= kIndexMask) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        return 0;
    }
    Slot& s = slots_[index];
    ++s.generation; // generations start at 1, so no handle is ever 0
    s.handle = (std::uint32_t(s.generation) << kIndexBits) | index;
    s.kind = static_cast<std::uint8_t>(kind);
    s.object = object;
    return s.handle;
}

void HandleTable::Release(tsxHANDLE h)
{
    const std::uint32_t index = h & kIndexMask;
    if (h == 0 || index >= slots_.size() || slots_[index].handle != h)
        return;
    Slot& s = slots_[index];
    s.handle = 0;
    s.kind = 0;
    s.object = nullptr;
    // A slot whose generation is used up is retired for good: handing it out
    // again would revive handles someone may still hold.
    if (s.generation < kMaxGeneration)
        free_.push_back(index);
    else
        ++retired_;
}

Kind HandleTable::KindOf(tsxHANDLE h) const
{
    const std::uint32_t index = h & kIndexMask;
    if (h == 0 || index >= slots_.size() || slots_[index].handle != h)
        return Kind::None;
    return static_cast<Kind>(slots_[index].kind);
}

} // namespace tsxhost::internal
