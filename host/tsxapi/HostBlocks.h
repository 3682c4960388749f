// HostBlocks.h — the host's memory blocks (tsxCalloc, tsxFaceAlloc). Every
// block is registered with its size and owner, so that arrays handed to a
// polyhedron can be checked against what they really hold, and blocks never
// handed over can be released when the scene is reset.
//
// Blocks are carved out of reserved runs of address space: small ones by
// size class, each class with its free list, large ones as runs of whole
// pages. Without a limit on the address space there is one run, as large as
// the system gives (64 GiB); under a limit (RLIMIT_AS), which reserved room
// counts against although none of it is in use, runs are reserved as the
// blocks need them, each twice the one before. Every block has a small
// header in front of it with the number of its entry in the block table, so
// that a pointer is told for a block in a few instructions: it lies in a
// run, its header names an entry, and that entry's block is the pointer.
// Nothing outside the runs is ever read. The
// headers and the room between blocks are poisoned for AddressSanitizer.
#pragma once

#include "TsxApi43.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace tsxhost::internal {

class HostBlocks {
public:
    HostBlocks();
    HostBlocks(const HostBlocks&) = delete;
    HostBlocks& operator=(const HostBlocks&) = delete;
    ~HostBlocks();

    // Zero-filled; null for counts or sizes <= 0 and for products that
    // overflow or exceed the host's limit, and when the run is full.
    void* Allocate(long long count, long long size);
    // The block's size in bytes, 0 when `p` is not the start of a block.
    std::size_t SizeOf(const void* p) const
    {
        const Entry* e = EntryOf(p);
        return e ? e->bytes : 0;
    }
    tsxHANDLE OwnerOf(const void* p) const
    {
        const Entry* e = EntryOf(p);
        return e ? e->owner : 0;
    }
    // Blocks are handed to a polyhedron (owner != 0) or back to nobody.
    void SetOwner(const void* p, tsxHANDLE owner)
    {
        if (Entry* e = EntryOf(p))
            e->owner = owner;
    }
    void Free(void* p);
    // Releases every block no polyhedron owns.
    void FreeUnowned();
    std::size_t TotalBytes() const { return totalBytes_; }
    std::size_t Count() const { return count_; }

    static constexpr long long kMaxBlockBytes = 1LL << 30;

private:
    static constexpr std::size_t kHeader = 16; // in front of every block; blocks are 16-aligned
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t kLargestSmall = 16384; // header included; larger ones take whole pages
    static constexpr int kClasses = 10;                 // 32, 64, ... 16384 bytes

    struct Entry {
        void* block;
        std::size_t bytes; // as asked for
        tsxHANDLE owner;
        std::uint32_t size;     // the room it takes, header included: a class size or whole pages
        std::uint32_t nextFree; // while the entry is unused: the next unused one
    };
    struct Header {
        std::uint32_t entry;
        std::uint32_t unused[3];
    };
    static constexpr std::uint32_t kNoEntry = UINT32_MAX;

    const Entry* EntryOf(const void* p) const { return const_cast<HostBlocks*>(this)->EntryOf(p); }
    Entry* EntryOf(const void* p)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        if (!InRuns(at) || (at & (kHeader - 1)) != 0)
            return nullptr;
        const std::uint32_t index = ReadHeader(at);
        if (index >= entries_.size() || entries_[index].block != p)
            return nullptr;
        return &entries_[index];
    }
    static std::uint32_t ReadHeader(std::uintptr_t block);

    struct Run {
        std::uintptr_t base = 0;
        std::size_t reserved = 0;
        std::size_t used = 0;      // carved so far
        std::size_t committed = 0; // readable and writable so far
    };
    // Past a header's room into the carved part of a run.
    bool InRuns(std::uintptr_t at) const
    {
        for (const Run& r : runs_)
            if (at - r.base >= kHeader && at - r.base < r.used)
                return true;
        return false;
    }
    bool Reserve(std::size_t size);
    char* Carve(std::size_t size, std::size_t alignment); // fresh room at the end of the used part of the last run
    char* CarveIn(Run& run, std::size_t size, std::size_t alignment);
    char* TakeSmall(int sizeClass);
    char* TakeLarge(std::size_t size);
    std::uint32_t NewEntry();

    std::vector<Run> runs_;
    bool limited_ = false; // under a limit on the address space
    std::vector<Entry> entries_;
    std::uint32_t freeEntry_ = kNoEntry;
    char* freeSmall_[kClasses] = {};
    std::multimap<std::size_t, char*> freeLarge_; // by size
    std::size_t totalBytes_ = 0;
    std::size_t count_ = 0;
};

} // namespace tsxhost::internal
