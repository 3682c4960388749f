// HostBlocks.h — the host's memory blocks (tsxCalloc, tsxFaceAlloc). Every
// block is registered with its size and owner, so that arrays handed to a
// polyhedron can be checked against what they really hold, and blocks never
// handed over can be released when the scene is reset.
#pragma once

#include "TsxApi43.h"

#include <cstddef>
#include <unordered_map>

namespace tsxhost::internal {

class HostBlocks {
public:
    HostBlocks() = default;
    HostBlocks(const HostBlocks&) = delete;
    HostBlocks& operator=(const HostBlocks&) = delete;
    ~HostBlocks();

    // Zero-filled; null for counts or sizes <= 0 and for products that
    // overflow or exceed the host's limit.
    void* Allocate(long long count, long long size);
    // The block's size in bytes, 0 when `p` is not the start of a block.
    std::size_t SizeOf(const void* p) const;
    tsxHANDLE OwnerOf(const void* p) const;
    // Blocks are handed to a polyhedron (owner != 0) or back to nobody.
    void SetOwner(const void* p, tsxHANDLE owner);
    void Free(void* p);
    // Releases every block no polyhedron owns.
    void FreeUnowned();
    std::size_t TotalBytes() const { return totalBytes_; }
    std::size_t Count() const { return blocks_.size(); }

    static constexpr long long kMaxBlockBytes = 1LL << 30;

private:
    struct Block {
        std::size_t bytes = 0;
        tsxHANDLE owner = 0;
    };
    std::unordered_map<const void*, Block> blocks_;
    std::size_t totalBytes_ = 0;
};

} // namespace tsxhost::internal
