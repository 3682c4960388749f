// The handle table on its own: generations, the reuse delay and retirement.
#include "HandleTable.h"

#include <gtest/gtest.h>

#include <set>

using tsxhost::Kind;
using tsxhost::internal::HandleTable;
using tsxhost::internal::KindBit;

namespace {

int dummy;

TEST(HandleTable, LookupChecksGenerationAndKind)
{
    HandleTable table;
    const tsxHANDLE h = table.Allocate(Kind::Material, &dummy);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(table.Lookup(h, KindBit(Kind::Material)), &dummy);
    EXPECT_EQ(table.Lookup(h, KindBit(Kind::Polyhedron)), nullptr);
    EXPECT_EQ(table.Lookup(0, ~0u), nullptr);
    EXPECT_EQ(table.Lookup(h + 1, ~0u), nullptr); // an index never handed out
    table.Release(h);
    EXPECT_EQ(table.Lookup(h, ~0u), nullptr);
    EXPECT_EQ(table.KindOf(h), Kind::None);
}

TEST(HandleTable, FreedSlotsWaitBeforeReuse)
{
    HandleTable table;
    const tsxHANDLE first = table.Allocate(Kind::Material, &dummy);
    table.Release(first);
    // Until the delay is used up, every handle gets a slot of its own.
    std::set<std::uint32_t> indices;
    for (std::size_t i = 0; i < HandleTable::kReuseDelay; ++i) {
        const tsxHANDLE h = table.Allocate(Kind::Material, &dummy);
        indices.insert(h & HandleTable::kIndexMask);
        table.Release(h);
    }
    EXPECT_EQ(indices.count(first & HandleTable::kIndexMask), 0u);
    EXPECT_EQ(table.SlotCount(), HandleTable::kReuseDelay + 1);
    // Then the oldest freed slot comes back, under a new generation.
    const tsxHANDLE reused = table.Allocate(Kind::Material, &dummy);
    EXPECT_EQ(reused & HandleTable::kIndexMask, first & HandleTable::kIndexMask);
    EXPECT_NE(reused, first);
    EXPECT_EQ(table.Lookup(first, ~0u), nullptr);
}

TEST(HandleTable, ASlotWhoseGenerationsAreUsedUpIsRetired)
{
    HandleTable table;
    std::set<tsxHANDLE> seen;
    // Churn enough for slots to run through every generation.
    const std::size_t rounds = (HandleTable::kReuseDelay + 2) * (HandleTable::kMaxGeneration + 2);
    for (std::size_t i = 0; i < rounds; ++i) {
        const tsxHANDLE h = table.Allocate(Kind::Polyhedron, &dummy);
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " handed out twice";
        table.Release(h);
    }
    EXPECT_GT(table.RetiredCount(), 0u);
}

} // namespace
