// Keys out of order, twice in a frame, or before frame 0 still give a
// timeline glTF accepts: increasing, non-negative, one key per frame.
#include "KeyOrder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Key {
    int frame;
    int value;
    bool operator==(const Key&) const = default;
};

struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Key> expected;
};

TEST(KeyOrderTest, NormalisesEveryTimeline)
{
    const Case cases[] = {
        {"empty", {}, {}},
        {"in order", {{0, 1}, {3, 2}}, {{0, 1}, {3, 2}}},
        {"out of order", {{5, 1}, {1, 2}, {3, 3}}, {{1, 2}, {3, 3}, {5, 1}}},
        {"last of a frame holds", {{2, 1}, {2, 2}, {4, 3}}, {{2, 2}, {4, 3}}},
        {"negatives fold into frame 0", {{-4, 1}, {-2, 2}, {3, 3}}, {{0, 2}, {3, 3}}},
        {"frame 0's own key wins", {{-2, 1}, {0, 2}, {1, 3}}, {{0, 2}, {1, 3}}},
        {"only negatives", {{-9, 1}, {-1, 2}}, {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Key> keys = c.keys;
        edexport::NormaliseKeys(keys);
        EXPECT_EQ(keys, c.expected);
    }
}

} // namespace
