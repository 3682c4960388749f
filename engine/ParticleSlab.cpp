#include "ParticleSlab.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlabs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSlabs = false;
#else
constexpr bool kSlabs = true;
#endif
#else
constexpr bool kSlabs = true;
#endif

constexpr std::size_t kSlabAlignment = 64;

struct FreeBlock {
    FreeBlock* next;
};

// The first line of every slab links it to the one made before it.
struct SlabHeader {
    SlabHeader* previous;
};
constexpr std::size_t kHeaderBytes = kSlabAlignment;
constexpr std::size_t kSlabBytes = kHeaderBytes + ParticleSlab::kBlockBytes * ParticleSlab::kBlocksPerSlab;

// Plain data with constant initialisation and no destructor: particles freed
// while the module's statics are torn down still find it intact.
struct Slabs {
    SlabHeader* newest;
    char* next; // the next block never handed out in the newest slab
    char* end;  // the end of the newest slab
    FreeBlock* freed;
    std::size_t live;
};
constinit Slabs slabs{};

void MakeSlab()
{
    void* memory = ::operator new (kSlabBytes, std::align_val_t{kSlabAlignment});
    auto* header = static_cast<SlabHeader*>(memory);
    header->previous = slabs.newest;
    slabs.newest = header;
    slabs.next = static_cast<char*>(memory) + kHeaderBytes;
    slabs.end = static_cast<char*>(memory) + kSlabBytes;
}

void ReleaseAllSlabs() noexcept
{
    while (SlabHeader* slab = slabs.newest) {
        slabs.newest = slab->previous;
        ::operator delete (slab, std::align_val_t{kSlabAlignment});
    }
    slabs = Slabs{};
}

bool FromSlab(std::size_t bytes)
{
    return kSlabs && bytes <= ParticleSlab::kBlockBytes;
}

} // namespace

namespace ParticleSlab {

void* Allocate(std::size_t bytes)
{
    if (!FromSlab(bytes))
        return ::operator new(bytes);
    void* block = nullptr;
    if (FreeBlock* reused = slabs.freed) {
        slabs.freed = reused->next;
        block = reused;
    } else {
        if (slabs.next == slabs.end)
            MakeSlab();
        block = slabs.next;
        slabs.next += kBlockBytes;
    }
    ++slabs.live;
    return block;
}

void Release(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (!FromSlab(bytes)) {
        ::operator delete(block);
        return;
    }
    if (--slabs.live == 0) {
        ReleaseAllSlabs();
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = slabs.freed;
    slabs.freed = freed;
}

bool Enabled()
{
    return kSlabs;
}

std::size_t LiveCount()
{
    return slabs.live;
}

} // namespace ParticleSlab
