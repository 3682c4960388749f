// The placement keys of many nodes split into columns in one sweep hold,
// bit for bit, what TurnKeys gives node by node: for nodes keyed side by
// side frame after frame as a recording keys them, with keys set by angles
// and by turns, rotations kept from one key to the next, a key written for
// an earlier frame after later ones, nodes with fewer keys or none, and a
// handle that is no node; asked in any order, and with only the first turn.
#include "HostTestSupport.h"

#include <cstring>
#include <string>

namespace {

bool SameBits(const void* a, const void* b, std::size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

// Six cubes keyed over eight frames, each in its own way.
std::vector<tsxHANDLE> KeyedSideBySide()
{
    std::vector<tsxHANDLE> cubes;
    for (int i = 0; i < 6; ++i) {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
        tsxGNodeCreateScript(cube);
        cubes.push_back(cube);
    }
    for (int frame = 0; frame < 8; ++frame) {
        tsxAnimSetActiveTime(float(frame));
        for (int i = 0; i < 6; ++i) {
            if (i == 4 && frame >= 3)
                continue; // fewer keys than the others
            if (i == 5 || (i == 3 && frame % 2 == 1))
                continue; // no keys at all; keys every other frame
            TVec3f location{0.1f * frame, -0.2f * i, 0.3f * frame * i};
            tsxGNodeSetLocation(cubes[i], &location);
            if (i == 1 && frame > 0) { // turned: keys hold the turn's matrix
                TVec3f center{0, 0, 0}, axis{0.3f, 0.9f, -0.4f * float(frame)};
                tsxGNodeRotate(cubes[i], &center, &axis, 0.7f, 0);
            } else if (i != 2 || frame % 3 == 0) { // cube 2 keeps its rotation for a while
                TVec3f rotation{0.1f * frame, 0.05f * i, -0.3f * frame};
                tsxGNodeSetRotation(cubes[i], &rotation);
            }
            tsxSobjSetFrame(cubes[i], tsxFRAME_PLACEMENT);
        }
    }
    // A key for an earlier frame, written after the later ones.
    tsxAnimSetActiveTime(3.0f);
    TVec3f location{9, 9, 9};
    tsxGNodeSetLocation(cubes[3], &location);
    tsxSobjSetFrame(cubes[3], tsxFRAME_PLACEMENT);
    return cubes;
}

void ExpectColumnsHoldTurnKeys(const std::vector<tsxHANDLE>& nodes, tsxhost::TurnsOf which)
{
    tsxhost::PlacementColumns columns;
    tsxhost::SplitPlacementKeys(nodes.data(), nodes.size(), columns, which);
    ASSERT_EQ(columns.starts.size(), nodes.size() + 1);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const std::vector<tsxhost::TurnKey> keys = tsxhost::TurnKeys(nodes[n], which);
        ASSERT_EQ(columns.starts[n + 1] - columns.starts[n], keys.size()) << "node " << n;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::size_t at = columns.starts[n] + k;
            const std::string where = "node " + std::to_string(n) + " key " + std::to_string(k);
            EXPECT_EQ(columns.frames[at], keys[k].frame) << where;
            EXPECT_TRUE(SameBits(&columns.locations[at], &keys[k].location, sizeof(TVec3f))) << where;
            EXPECT_TRUE(SameBits(columns.turns[at].data(), keys[k].turn, sizeof keys[k].turn)) << where;
            EXPECT_TRUE(SameBits(&columns.sizes[at], &keys[k].size, sizeof(TVec3f))) << where;
            EXPECT_EQ(columns.turning[at] != 0, keys[k].turns) << where;
        }
    }
}

TEST_F(HostTest, SplitPlacementKeysHoldWhatTurnKeysGive)
{
    const std::vector<tsxHANDLE> cubes = KeyedSideBySide();
    ASSERT_EQ(tsxhost::TurnKeys(cubes[3]).size(), 5u);
    ASSERT_EQ(tsxhost::TurnKeys(cubes[3])[2].frame, 3);
    ASSERT_EQ(tsxhost::TurnKeys(cubes[4]).size(), 3u);
    std::vector<tsxHANDLE> reversed(cubes.rbegin(), cubes.rend());
    reversed.insert(reversed.begin() + 2, 0); // no node
    const struct {
        const char* name;
        std::vector<tsxHANDLE> nodes;
    } orders[] = {{"as keyed", cubes}, {"reversed, with a null handle", reversed}, {"one", {cubes[1]}}, {"none", {}}};
    for (const auto& order : orders)
        for (tsxhost::TurnsOf which : {tsxhost::TurnsOf::EveryKey, tsxhost::TurnsOf::FirstKey}) {
            SCOPED_TRACE(std::string(order.name) + (which == tsxhost::TurnsOf::FirstKey ? ", first turn" : ""));
            ExpectColumnsHoldTurnKeys(order.nodes, which);
        }
}

// A key inserted for an earlier frame sits behind later ones in the store;
// when the store is compacted (the keys of a deleted node outnumber the
// living) and its index made again, it still comes in frame order.
TEST_F(HostTest, SplitPlacementKeysComeInFrameOrderAfterACompaction)
{
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1), doomed = tsxCreatePlane(1, 1);
    tsxGNodeCreateScript(cube);
    for (float time : {0.0f, 4.0f, 2.0f}) {
        tsxAnimSetActiveTime(time);
        tsxSobjSetFrame(cube, tsxFRAME_PLACEMENT);
    }
    for (int frame = 0; frame < 70000; ++frame) {
        tsxAnimSetActiveTime(float(frame));
        tsxSobjSetFrame(doomed, tsxFRAME_PLACEMENT);
    }
    tsxSobjDelete(doomed);
    tsxAnimSetActiveTime(6.0f);
    tsxSobjSetFrame(cube, tsxFRAME_PLACEMENT); // compacts first
    tsxhost::PlacementColumns columns;
    tsxhost::SplitPlacementKeys(&cube, 1, columns);
    EXPECT_EQ(columns.frames, (std::vector<int>{0, 2, 4, 6}));
    std::vector<int> frames;
    for (const tsxhost::TurnKey& key : tsxhost::TurnKeys(cube))
        frames.push_back(key.frame);
    EXPECT_EQ(frames, columns.frames);
}

} // namespace
