// The host's memory blocks on their own: every size comes zero-filled and
// knows its size and owner, freed room is used again, and nothing that is
// not the start of a live block is ever taken for one.
#include "HostBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tsxhost::internal::HostBlocks;

bool AllZero(const void* p, std::size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    return std::all_of(bytes, bytes + n, [](unsigned char b) { return b == 0; });
}

// Sizes on both sides of each limit: the smallest class, a class boundary,
// the largest small block, whole pages.
const std::vector<long long> kSizes = {1, 15, 16, 17, 48, 100, 4079, 4080, 16367, 16368, 16369, 100000, 5 << 20};

TEST(HostBlocks, EverySizeIsZeroFilledAndKnowsItsSizeAlsoWhenRoomIsUsedAgain)
{
    HostBlocks blocks;
    for (int round = 0; round < 3; ++round) {
        std::vector<void*> made;
        for (long long size : kSizes) {
            SCOPED_TRACE(size);
            void* p = blocks.Allocate(1, size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            EXPECT_TRUE(AllZero(p, std::size_t(size)));
            EXPECT_EQ(blocks.SizeOf(p), std::size_t(size));
            std::memset(p, 0xA5, std::size_t(size)); // dirty it for the next round
            made.push_back(p);
        }
        for (std::size_t i = 0; i < made.size(); ++i)
            for (std::size_t j = i + 1; j < made.size(); ++j)
                EXPECT_TRUE(static_cast<char*>(made[i]) + kSizes[i] <= made[j] ||
                            static_cast<char*>(made[j]) + kSizes[j] <= made[i])
                    << "blocks " << i << " and " << j << " overlap";
        for (void* p : made)
            blocks.Free(p);
        EXPECT_EQ(blocks.Count(), 0u);
        EXPECT_EQ(blocks.TotalBytes(), 0u);
    }
}

TEST(HostBlocks, OnlyTheStartOfALiveBlockIsABlock)
{
    HostBlocks blocks;
    auto* small = static_cast<char*>(blocks.Allocate(4, 8));
    auto* large = static_cast<char*>(blocks.Allocate(1, 100000));
    auto* freed = static_cast<char*>(blocks.Allocate(1, 64));
    blocks.Free(freed);
    int onStack = 0;
    const auto onHeap = std::make_unique<char[]>(64);
    const std::vector<const void*> notBlocks = {nullptr, small + 1, small + 16, small - 16, small + 32, large - 16,
                                                large + 4096, freed, &onStack, onHeap.get(), small - 4096 * 1024};
    for (const void* p : notBlocks) {
        EXPECT_EQ(blocks.SizeOf(p), 0u) << p;
        EXPECT_EQ(blocks.OwnerOf(p), 0u) << p;
    }
    blocks.SetOwner(small + 16, 7);
    blocks.Free(small + 16); // ignored
    EXPECT_EQ(blocks.SizeOf(small), 32u);
    EXPECT_EQ(blocks.OwnerOf(small), 0u);
    EXPECT_EQ(blocks.Count(), 2u);
    // A block made in the freed block's room is a block again, under its own size.
    void* again = blocks.Allocate(1, 40);
    EXPECT_EQ(blocks.SizeOf(again), 40u);
}

TEST(HostBlocks, OwnersAndFreeingTheUnowned)
{
    HostBlocks blocks;
    std::vector<void*> owned, loose;
    for (int i = 0; i < 1000; ++i) {
        void* p = blocks.Allocate(1, 8 + i % 300);
        ASSERT_NE(p, nullptr);
        if (i % 3 == 0) {
            blocks.SetOwner(p, tsxHANDLE(100 + i));
            owned.push_back(p);
        } else {
            loose.push_back(p);
        }
    }
    blocks.FreeUnowned();
    EXPECT_EQ(blocks.Count(), owned.size());
    for (std::size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(blocks.OwnerOf(owned[i]), tsxHANDLE(100 + 3 * i));
    for (void* p : loose)
        EXPECT_EQ(blocks.SizeOf(p), 0u);
    blocks.SetOwner(owned[0], 0);
    blocks.FreeUnowned();
    EXPECT_EQ(blocks.Count(), owned.size() - 1);
}

TEST(HostBlocks, RefusesWhatNoBlockCanHold)
{
    HostBlocks blocks;
    for (auto [count, size] : std::vector<std::pair<long long, long long>>{
             {0, 4}, {4, 0}, {-1, 4}, {4, -1}, {HostBlocks::kMaxBlockBytes, 2}, {1LL << 40, 1LL << 40}})
        EXPECT_EQ(blocks.Allocate(count, size), nullptr) << count << " x " << size;
    EXPECT_EQ(blocks.Count(), 0u);
}

} // namespace

namespace {

std::size_t VmSizeBytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    std::size_t kb = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %zu kB", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb * 1024;
}

// In a child whose address space is limited to what it has plus 768 MiB:
// the first block reserves little room ahead (a run reserved whole would
// take most of what the limit leaves to the rest of the process), and 300
// MiB of blocks, small and large, are all usable and still told for blocks
// across the runs they came to need.
int AllocateUnderALimit()
{
    const std::size_t before = VmSizeBytes();
    const rlimit space{before + (std::size_t{768} << 20), before + (std::size_t{768} << 20)};
    if (before == 0 || setrlimit(RLIMIT_AS, &space) != 0)
        return 10;
    HostBlocks blocks;
    if (!blocks.Allocate(1, 100) || VmSizeBytes() - before > std::size_t{16} << 20)
        return 13;
    std::vector<void*> made;
    for (int i = 0; i < 300; ++i) {
        void* large = blocks.Allocate(1, (1 << 20) - 64);
        void* small = blocks.Allocate(1, 100);
        if (!large || !small || !AllZero(large, (1 << 20) - 64))
            return 11;
        std::memset(large, 0x5A, (1 << 20) - 64);
        made.push_back(large);
        made.push_back(small);
    }
    for (void* p : made)
        if (blocks.SizeOf(p) == 0)
            return 12;
    return 0;
}

TEST(HostBlocks, UnderAnAddressSpaceLimitRunsAreReservedAsTheyAreNeeded)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(AllocateUnderALimit());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set, 11: a block refused, 12: a block not told, "
                                         "13: the first block reserved more than 16 MiB";
}

} // namespace
