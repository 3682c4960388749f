// The key store on its own: the cursors it keeps by the owner's slot.
#include "KeyStore.h"

#include <gtest/gtest.h>

namespace {

using tsxhost::internal::HandleTable;
using tsxhost::internal::KeyStore;

struct TestKey {
    int frame = 0;
    int value = 0;
};

constexpr tsxHANDLE Handle(std::uint32_t generation, std::uint32_t index)
{
    return (generation << HandleTable::kIndexBits) | index;
}

// An owner whose keys were never dropped leaves its cursor behind in the
// slot; the next owner of that slot starts with no keys of its own, and the
// old keys stop counting.
TEST(KeyStore, ANewOwnerOfASlotInheritsNoKeys)
{
    KeyStore<TestKey> store;
    const tsxHANDLE gone = Handle(1, 5), next = Handle(2, 5), other = Handle(1, 6);
    tsxHANDLE live[] = {next, other};
    auto isLive = [&](tsxHANDLE h) { return h == live[0] || h == live[1]; };
    for (int frame = 0; frame < 3; ++frame) {
        store.Write(gone, frame, isLive).value = frame;
        store.Write(other, frame, isLive).value = 10 + frame;
    }
    store.Write(next, 1, isLive).value = 42;

    EXPECT_EQ(store.LiveCount(), 4u);
    const auto keys = store.KeysOf(next, isLive);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].frame, 1);
    EXPECT_EQ(keys[0].value, 42);
    EXPECT_EQ(store.KeyAt(gone, 2, isLive), nullptr);
    EXPECT_EQ(store.LastFrame(gone), INT_MIN);
    ASSERT_NE(store.KeyAt(other, 2, isLive), nullptr);
    EXPECT_EQ(store.KeyAt(other, 2, isLive)->value, 12);
    EXPECT_EQ(store.KeysOf(other, isLive).size(), 3u);
}

} // namespace
