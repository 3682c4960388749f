// LargeBlocks.h — memory for the key arenas in blocks of whole large pages
// where the system offers them: a recording of 10,000 particles writes some
// 200 MB of keys, and taking that in 4 KiB pages costs a fault for each.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace tsxhost::internal {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

inline std::size_t InLargePages(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// Uninitialised, aligned to a large page; null when out of memory. A mapping
// one large page longer than asked for is trimmed to an aligned run, which
// the kernel may then back with large pages.
inline void* AllocateLarge(std::size_t bytes)
{
    const std::size_t size = InLargePages(bytes);
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = start + size + kLargePage - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

inline void FreeLarge(void* block, std::size_t bytes)
{
    if (block)
        munmap(block, InLargePages(bytes));
}

} // namespace tsxhost::internal
