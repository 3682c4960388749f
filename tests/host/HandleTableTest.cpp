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

// The per-frame state lives in the slot: a slot handed out again starts
// over, as a node visible at the origin or a material with no colour yet.
TEST(HandleTable, AReusedSlotStartsWithAFreshState)
{
    struct Case {
        Kind kind;
        void (*scribble)(HandleTable::Slot&);
        bool (*fresh)(const HandleTable::Slot&);
    };
    const Case cases[] = {
        {Kind::Polyhedron,
         [](HandleTable::Slot& s) {
             s.node.location = {1, 2, 3};
             s.node.visible = false;
             s.node.sized = true;
             s.node.hasScript = true;
             s.node.firstMaterial = 7;
         },
         [](const HandleTable::Slot& s) {
             return s.node.location.x == 0 && s.node.visible && !s.node.sized && !s.node.hasScript &&
                    s.node.firstMaterial == 0;
         }},
        {Kind::Material,
         [](HandleTable::Slot& s) {
             s.material.color = {1, 2, 3, 4};
             s.material.hasPlainColor = true;
             s.material.plainColor[0] = 9;
         },
         [](const HandleTable::Slot& s) {
             return s.material.color.red == 0 && !s.material.hasPlainColor && s.material.plainColor[0] == 0;
         }},
    };
    for (const Case& c : cases) {
        HandleTable table;
        const tsxHANDLE first = table.Allocate(c.kind, &dummy);
        HandleTable::Slot* slot = table.Find(first, KindBit(c.kind));
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(c.fresh(*slot)) << "a new slot";
        c.scribble(*slot);
        table.Release(first);
        for (std::size_t i = 0; i < HandleTable::kReuseDelay; ++i)
            table.Release(table.Allocate(Kind::ShaderInfo, &dummy));
        const tsxHANDLE reused = table.Allocate(c.kind, &dummy);
        ASSERT_EQ(reused & HandleTable::kIndexMask, first & HandleTable::kIndexMask);
        EXPECT_EQ(table.Find(reused, KindBit(c.kind)), slot) << "slots stay where they are";
        EXPECT_TRUE(c.fresh(*slot)) << "a reused slot";
        EXPECT_EQ(table.Find(first, ~0u), nullptr);
    }
}

} // namespace
