#include "ObjectPool.h"

#include <new>

namespace tsxhost::internal::ObjectPool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;   // sizes are rounded up to whole cache lines
constexpr std::size_t kClasses = 16; // up to 1 KiB; larger objects come from the heap
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};
struct ChunkHeader {
    ChunkHeader* previous;
};

struct SizeClass {
    char* next; // the next block never handed out in the newest chunk
    char* end;
    FreeBlock* freed;
};

// Plain data with constant initialisation and no destructor: objects freed
// while the library's statics are torn down still find it intact.
struct Pools {
    SizeClass classes[kClasses];
    ChunkHeader* chunks;
    std::size_t live;
};
constinit Pools pools{};

std::size_t ClassOf(std::size_t bytes)
{
    return (bytes + kGrain - 1) / kGrain - 1;
}

bool FromPool(std::size_t bytes)
{
    return kPooled && bytes > 0 && ClassOf(bytes) < kClasses;
}

void NewChunk(SizeClass& c)
{
    void* memory = ::operator new (kChunkBytes, std::align_val_t{kGrain});
    auto* header = static_cast<ChunkHeader*>(memory);
    header->previous = pools.chunks;
    pools.chunks = header;
    c.next = static_cast<char*>(memory) + kGrain;
    c.end = static_cast<char*>(memory) + kChunkBytes;
}

void ReleaseAll() noexcept
{
    while (ChunkHeader* chunk = pools.chunks) {
        pools.chunks = chunk->previous;
        ::operator delete (chunk, std::align_val_t{kGrain});
    }
    pools = Pools{};
}

} // namespace

void* Allocate(std::size_t bytes)
{
    if (!FromPool(bytes))
        return ::operator new(bytes);
    const std::size_t blockBytes = (ClassOf(bytes) + 1) * kGrain;
    SizeClass& c = pools.classes[ClassOf(bytes)];
    void* block;
    if (FreeBlock* reused = c.freed) {
        c.freed = reused->next;
        block = reused;
    } else {
        if (std::size_t(c.end - c.next) < blockBytes)
            NewChunk(c);
        block = c.next;
        c.next += blockBytes;
    }
    ++pools.live;
    return block;
}

void Release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!FromPool(bytes)) {
        ::operator delete(block);
        return;
    }
    if (--pools.live == 0) {
        ReleaseAll();
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pools.classes[ClassOf(bytes)].freed;
    pools.classes[ClassOf(bytes)].freed = freed;
}

std::size_t LiveCount()
{
    return pools.live;
}

} // namespace tsxhost::internal::ObjectPool
