/*
 * Hands out zeroed heap blocks and keeps a registry of their sizes and owners, keyed by start
 * address. Allocate adds an entry and Free removes it, each adjusting the byte total, so a
 * registered block must go back through Free. An interior or foreign pointer counts as unknown.
 */
#include "HostBlocks.h"

#include <cstdlib>
#include <vector>

namespace tsxhost::internal {

HostBlocks::~HostBlocks()
{
    for (auto& [p, block] : blocks_)
        std::free(const_cast<void*>(p));
}

void* HostBlocks::Allocate(long long count, long long size)
{
    // Dividing the limit keeps count * size from overflowing: at size 12, a count of 89478485
    // passes and 89478486 is refused.
    if (count <= 0 || size <= 0 || count > kMaxBlockBytes / size)
        return nullptr;
    void* p = std::calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(size));
    if (!p)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(count * size);
    blocks_.emplace(p, Block{bytes, 0});
    totalBytes_ += bytes;
    return p;
}

std::size_t HostBlocks::SizeOf(const void* p) const
{
    auto it = p ? blocks_.find(p) : blocks_.end();
    return it == blocks_.end() ? 0 : it->second.bytes;
}

tsxHANDLE HostBlocks::OwnerOf(const void* p) const
{
    auto it = p ? blocks_.find(p) : blocks_.end();
    return it == blocks_.end() ? 0 : it->second.owner;
}

void HostBlocks::SetOwner(const void* p, tsxHANDLE owner)
{
    auto it = p ? blocks_.find(p) : blocks_.end();
    if (it != blocks_.end())
        it->second.owner = owner;
}

void HostBlocks::Free(void* p)
{
    auto it = p ? blocks_.find(p) : blocks_.end();
    if (it == blocks_.end())
        return;
    totalBytes_ -= it->second.bytes;
    blocks_.erase(it);
    std::free(p);
}

void HostBlocks::FreeUnowned()
{
    // Free erases from blocks_, which would invalidate a loop running over it, so the pointers are
    // gathered first.
    std::vector<void*> loose;
    for (auto& [p, block] : blocks_)
        if (block.owner == 0)
            loose.push_back(const_cast<void*>(p));
    for (void* p : loose)
        Free(p);
}

} // namespace tsxhost::internal
