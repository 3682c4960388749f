#include "HostBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define TSXHOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSXHOST_ASAN 1
#endif
#endif
#ifdef TSXHOST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace tsxhost::internal {
namespace {

// Address space only: pages are made usable as the blocks reach them.
constexpr std::size_t kWantedRun = sizeof(void*) >= 8 ? std::size_t{64} << 30 : std::size_t{1} << 30;
constexpr std::size_t kSmallestRun = std::size_t{64} << 20;
constexpr std::size_t kCommitStep = std::size_t{2} << 20;
constexpr std::size_t kSmallestClass = 32;

void Poison(const void* p, std::size_t n)
{
#ifdef TSXHOST_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void Unpoison(const void* p, std::size_t n)
{
#ifdef TSXHOST_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

int ClassFor(std::size_t room)
{
    return std::bit_width((std::max(room, kSmallestClass) - 1) / kSmallestClass);
}

std::size_t ClassSize(int sizeClass)
{
    return kSmallestClass << sizeClass;
}

std::size_t WholePages(std::size_t bytes, std::size_t page)
{
    return (bytes + page - 1) / page * page;
}

// Under a limit on the address space: the first run; each one after it is
// twice the one before, so the room reserved ahead of the blocks stays
// within what they take.
constexpr std::size_t kFirstLimitedRun = std::size_t{8} << 20;

bool AddressSpaceLimited()
{
    rlimit space{};
    return getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
}

} // namespace

HostBlocks::HostBlocks() : limited_(AddressSpaceLimited())
{
    if (limited_) {
        Reserve(kFirstLimitedRun);
        return;
    }
    for (std::size_t size = kWantedRun; size >= kSmallestRun; size /= 2)
        if (Reserve(size))
            return;
}

HostBlocks::~HostBlocks()
{
    for (const Run& r : runs_) {
        Unpoison(reinterpret_cast<void*>(r.base), r.committed);
        munmap(reinterpret_cast<void*>(r.base), r.reserved);
    }
}

bool HostBlocks::Reserve(std::size_t size)
{
    void* run = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (run == MAP_FAILED)
        return false;
    Poison(run, 0); // nothing is usable yet
    runs_.push_back({reinterpret_cast<std::uintptr_t>(run), size, 0, 0});
    return true;
}

// The entry number in front of a block; under AddressSanitizer the header
// is poisoned, and whatever the bytes were (another block's, for a pointer
// that is none) they are left as they were found.
std::uint32_t HostBlocks::ReadHeader(std::uintptr_t block)
{
    const auto* header = reinterpret_cast<const unsigned char*>(block - kHeader);
    std::uint32_t entry;
#ifdef TSXHOST_ASAN
    const bool poisoned = __asan_region_is_poisoned(const_cast<unsigned char*>(header), sizeof entry) != nullptr;
    Unpoison(header, sizeof entry);
    std::memcpy(&entry, header, sizeof entry);
    if (poisoned)
        Poison(header, sizeof entry);
#else
    std::memcpy(&entry, header, sizeof entry);
#endif
    return entry;
}

// In the last run; under a limit, in a new one when that is full.
char* HostBlocks::Carve(std::size_t size, std::size_t alignment)
{
    if (!runs_.empty())
        if (char* room = CarveIn(runs_.back(), size, alignment))
            return room;
    if (!limited_)
        return nullptr;
    const std::size_t needed = WholePages(size + alignment, kCommitStep);
    const std::size_t next = runs_.empty() ? kFirstLimitedRun : 2 * runs_.back().reserved;
    if (!Reserve(std::max(next, needed)) && !Reserve(needed))
        return nullptr;
    return CarveIn(runs_.back(), size, alignment);
}

char* HostBlocks::CarveIn(Run& run, std::size_t size, std::size_t alignment)
{
    const std::size_t start = WholePages(run.used, alignment);
    if (start > run.reserved || size > run.reserved - start)
        return nullptr;
    if (start + size > run.committed) {
        const std::size_t grow = WholePages(start + size - run.committed, kCommitStep);
        const std::size_t commit = std::min(grow, run.reserved - run.committed);
        if (mprotect(reinterpret_cast<void*>(run.base + run.committed), commit, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        Poison(reinterpret_cast<void*>(run.base + run.committed), commit);
        run.committed += commit;
    }
    run.used = start + size;
    return reinterpret_cast<char*>(run.base + start);
}

// A freed room keeps the link to the next one in its header's second word.
char* HostBlocks::TakeSmall(int sizeClass)
{
    if (char* room = freeSmall_[sizeClass]) {
        Unpoison(room + 8, sizeof(char*));
        std::memcpy(&freeSmall_[sizeClass], room + 8, sizeof(char*));
        Poison(room + 8, sizeof(char*));
        return room;
    }
    return Carve(ClassSize(sizeClass), kHeader);
}

// The smallest freed run that fits, its rest freed again; else fresh pages.
// Freed runs were given back to the system, which hands them out zeroed.
char* HostBlocks::TakeLarge(std::size_t size)
{
    auto it = freeLarge_.lower_bound(size);
    if (it == freeLarge_.end())
        return Carve(size, kPage); // whole pages, which can be given back
    char* room = it->second;
    const std::size_t found = it->first;
    freeLarge_.erase(it);
    if (found > size)
        freeLarge_.emplace(found - size, room + size);
    return room;
}

std::uint32_t HostBlocks::NewEntry()
{
    if (freeEntry_ != kNoEntry) {
        const std::uint32_t index = freeEntry_;
        freeEntry_ = entries_[index].nextFree;
        return index;
    }
    if (entries_.size() >= kNoEntry)
        return kNoEntry;
    entries_.push_back({});
    return std::uint32_t(entries_.size() - 1);
}

void* HostBlocks::Allocate(long long count, long long size)
{
    if (count <= 0 || size <= 0 || count > kMaxBlockBytes / size)
        return nullptr;
    const auto bytes = static_cast<std::size_t>(count * size);
    const bool small = bytes + kHeader <= kLargestSmall;
    const int sizeClass = small ? ClassFor(bytes + kHeader) : 0;
    const std::size_t roomSize = small ? ClassSize(sizeClass) : kPage + WholePages(bytes, kPage);
    const std::uint32_t entry = NewEntry();
    if (entry == kNoEntry)
        return nullptr;
    const bool reused = small && freeSmall_[sizeClass] != nullptr;
    char* room = small ? TakeSmall(sizeClass) : TakeLarge(roomSize);
    if (!room) {
        entries_[entry].nextFree = freeEntry_;
        freeEntry_ = entry;
        return nullptr;
    }
    char* block = room + (small ? kHeader : kPage);
    Header* header = reinterpret_cast<Header*>(block - kHeader);
    Unpoison(header, kHeader);
    *header = Header{entry, {}};
    Poison(header, kHeader);
    Unpoison(block, bytes);
    if (reused)
        std::memset(block, 0, bytes);
    entries_[entry] = Entry{block, bytes, 0, std::uint32_t(small ? roomSize : roomSize / kPage), kNoEntry};
    totalBytes_ += bytes;
    ++count_;
    return block;
}

void HostBlocks::Free(void* p)
{
    Entry* e = EntryOf(p);
    if (!e)
        return;
    const bool small = e->bytes + kHeader <= kLargestSmall;
    char* block = static_cast<char*>(p);
    totalBytes_ -= e->bytes;
    --count_;
    if (small) {
        char* room = block - kHeader;
        Poison(room, e->size);
        const int sizeClass = ClassFor(e->size);
        Unpoison(room + 8, sizeof(char*));
        std::memcpy(room + 8, &freeSmall_[sizeClass], sizeof(char*));
        Poison(room + 8, sizeof(char*));
        freeSmall_[sizeClass] = room;
    } else {
        char* room = block - kPage;
        const std::size_t size = std::size_t(e->size) * kPage;
        madvise(room, size, MADV_DONTNEED);
        Poison(room, size);
        freeLarge_.emplace(size, room);
    }
    const auto index = std::uint32_t(e - entries_.data());
    *e = Entry{nullptr, 0, 0, 0, freeEntry_};
    freeEntry_ = index;
}

void HostBlocks::FreeUnowned()
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].block && entries_[i].owner == 0)
            Free(entries_[i].block);
}

} // namespace tsxhost::internal
