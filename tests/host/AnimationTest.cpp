// The animation clock, scripts and keys of the three kinds, playback, and
// what a long recording costs in memory.
#include "HostTestSupport.h"

#include <malloc.h>

namespace {

// Drives the host through its recording sequence: set the active time, change an object's state,
// then call tsxSobjSetFrame, which stores that state as a key at the nearest frame. Keys are read
// back with the tsxhost queries or put back on the objects with ApplyKeysAt. Placement and
// visibility belong to nodes, colour to materials. The clock and the key count are shared by the
// whole scene, so the order of those steps matters, and the exact counts rely on a scene that
// starts without keys.
class Animation : public HostTest {};

// Small blocks and large (mapped) ones alike.
std::size_t HeapBytes()
{
    // malloc usually maps large blocks outside the ordinary heap, so without hblkhd the growth of
    // big key arrays could go uncounted.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST_F(Animation, ClockDefaultsAndSetters)
{
    EXPECT_EQ(tsxAnimGetBaseFramerate(), 30.0f);
    tsxhost::SetBaseFramerate(24.0f);
    EXPECT_EQ(tsxAnimGetBaseFramerate(), 24.0f);
    // A negative rate is dropped and 24 stays; a bad time below returns 0 and leaves 12.5 in
    // place.
    tsxhost::SetBaseFramerate(-1.0f);
    EXPECT_EQ(tsxAnimGetBaseFramerate(), 24.0f);
    ASSERT_EQ(tsxAnimSetActiveTime(12.5f), 1);
    EXPECT_EQ(tsxhost::ActiveTime(), 12.5f);
    EXPECT_EQ(tsxAnimSetActiveTime(NAN), 0);
    EXPECT_EQ(tsxAnimSetActiveTime(-1.0f), 0);
    EXPECT_EQ(tsxhost::ActiveTime(), 12.5f);
    ASSERT_EQ(tsxAnimSetPlayMode(2), 1);
    EXPECT_EQ(tsxhost::PlayMode(), 2);
    tsxhost::ResetScene();
    EXPECT_EQ(tsxAnimGetBaseFramerate(), 30.0f);
    EXPECT_EQ(tsxhost::ActiveTime(), 0.0f);
    EXPECT_EQ(tsxhost::PlayMode(), 0);
}

TEST_F(Animation, KeysOfEachKindRecordTheStateAtTheActiveFrame)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    const tsxMATERIAL m = tsxPolyhGetIndexedMaterial(p, 0);
    EXPECT_FALSE(tsxhost::HasScript(p));
    ASSERT_EQ(tsxGNodeCreateScript(p), 1);
    // Asking again for a script that exists still succeeds.
    ASSERT_EQ(tsxGNodeCreateScript(p), 1);
    EXPECT_TRUE(tsxhost::HasScript(p));

    TVec3f at{1, 2, 3}, turn{0.1f, 0.2f, 0.3f}, size{2, 2, 2};
    TColorRGBA red{255, 0, 0, 200};
    tsxAnimSetActiveTime(4.6f); // keys go to the nearest frame
    tsxGNodeSetLocation(p, &at);
    tsxGNodeSetRotation(p, &turn);
    tsxGNodeSetSize(p, &size);
    tsxMNodeSetInvisible(p);
    tsxMaterialSetColor(m, &red);
    EXPECT_EQ(tsxSobjSetFrame(p, tsxFRAME_PLACEMENT), 1);
    EXPECT_EQ(tsxSobjSetFrame(p, tsxFRAME_VISIBILITY), 1);
    EXPECT_EQ(tsxSobjSetFrame(m, tsxFRAME_MATERIAL), 1);

    const auto placement = tsxhost::PlacementKeys(p);
    ASSERT_EQ(placement.size(), 1u);
    // 4.6 rounds to 5, where truncation would give 4.
    EXPECT_EQ(placement[0].frame, 5);
    EXPECT_TRUE(Near(placement[0].placement.location, at));
    EXPECT_TRUE(Near(placement[0].placement.rotation, turn));
    EXPECT_TRUE(Near(placement[0].placement.size, size));
    const auto visibility = tsxhost::VisibilityKeys(p);
    ASSERT_EQ(visibility.size(), 1u);
    EXPECT_EQ(visibility[0].frame, 5);
    EXPECT_FALSE(visibility[0].visible);
    const auto material = tsxhost::MaterialKeys(m);
    ASSERT_EQ(material.size(), 1u);
    EXPECT_EQ(material[0].color.red, 255);
    EXPECT_EQ(material[0].color.alpha, 200);
    // Five setters changed the state, but the count covers just the three recorded keys, across
    // the node and its material.
    EXPECT_EQ(tsxhost::KeyCount(), 3u);
    EXPECT_EQ(tsxhost::LastKeyFrame(), 5);
}

TEST_F(Animation, UnknownKindsAndKindsOnTheWrongObjectAreRefused)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    const tsxMATERIAL m = tsxPolyhGetIndexedMaterial(p, 0);
    for (int kind : {0, 1, 4, 23, 26, -3})
        EXPECT_EQ(tsxSobjSetFrame(p, kind), 0) << kind;
    EXPECT_EQ(tsxSobjSetFrame(p, tsxFRAME_MATERIAL), 0);
    EXPECT_EQ(tsxSobjSetFrame(m, tsxFRAME_PLACEMENT), 0);
    EXPECT_EQ(tsxSobjSetFrame(m, tsxFRAME_VISIBILITY), 0);
    // A refused key must leave no trace, not even the script that a node's first accepted key
    // would create.
    EXPECT_EQ(tsxhost::KeyCount(), 0u);
    EXPECT_FALSE(tsxhost::HasScript(p));
    // -1 stands for no keys, since frame 0 can hold one.
    EXPECT_EQ(tsxhost::LastKeyFrame(), -1);
}

TEST_F(Animation, ANodeWithoutAScriptGetsOneOnItsFirstKey)
{
    tsxMETABALL group = 0, prim = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &prim, 0);
    // No tsxGNodeCreateScript call comes first, so the key has to make the script itself.
    ASSERT_EQ(tsxSobjSetFrame(prim, tsxFRAME_PLACEMENT), 1);
    EXPECT_TRUE(tsxhost::HasScript(prim));
}

TEST_F(Animation, AKeyAtAFrameThatHoldsOneReplacesIt)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    // Written out of order on purpose: 0, 10, 5, then 5 and 10 again.
    const std::vector<std::pair<float, float>> writes = {{0, 0}, {10, 10}, {5, 5}, {5, 55}, {10, 100}};
    // Five writes land on three frames: 5 ends with x = 55 and 10 with x = 100, and the keys come
    // back sorted by frame.
    for (auto [frame, x] : writes) {
        tsxAnimSetActiveTime(frame);
        TVec3f at{x, 0, 0};
        tsxGNodeSetLocation(p, &at);
        tsxSobjSetFrame(p, tsxFRAME_PLACEMENT);
    }
    const auto keys = tsxhost::PlacementKeys(p);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].frame, 0);
    EXPECT_EQ(keys[1].frame, 5);
    EXPECT_EQ(keys[1].placement.location.x, 55.0f);
    EXPECT_EQ(keys[2].frame, 10);
    EXPECT_EQ(keys[2].placement.location.x, 100.0f);
    EXPECT_EQ(tsxhost::KeyCount(), 3u);
}

TEST_F(Animation, PlaybackPutsNodesAndMaterialsInTheirKeyedState)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    const tsxMATERIAL m = tsxPolyhGetIndexedMaterial(p, 0);
    struct Frame {
        int frame;
        float x;
        bool visible;
        uint8_t red;
    };
    for (const Frame& f : std::vector<Frame>{{2, 1, false, 10}, {6, 2, true, 20}}) {
        tsxAnimSetActiveTime(float(f.frame));
        TVec3f at{f.x, 0, 0};
        TColorRGBA c{f.red, 0, 0, 255};
        tsxGNodeSetLocation(p, &at);
        f.visible ? tsxMNodeSetVisible(p) : tsxMNodeSetInvisible(p);
        tsxMaterialSetColor(m, &c);
        tsxSobjSetFrame(p, tsxFRAME_PLACEMENT);
        tsxSobjSetFrame(p, tsxFRAME_VISIBILITY);
        tsxSobjSetFrame(m, tsxFRAME_MATERIAL);
    }
    // x = 9 matches neither key, so a change made by playback shows.
    TVec3f away{9, 9, 9};
    tsxGNodeSetLocation(p, &away);

    tsxhost::ApplyKeysAt(1); // before the first key: nothing changes
    EXPECT_EQ(tsxhost::PlacementOf(p).location.x, 9.0f);
    struct Expect {
        int frame;
        float x;
        bool visible;
        uint8_t red;
    };
    // Playback holds the last key at or before the frame: at 5, x is still 1 from frame 2, where a
    // blend towards frame 6 would give 1.75. Frame 99 keeps the last key.
    for (const Expect& e : std::vector<Expect>{{2, 1, false, 10}, {5, 1, false, 10}, {6, 2, true, 20}, {99, 2, true, 20}}) {
        tsxhost::ApplyKeysAt(e.frame);
        EXPECT_EQ(tsxhost::PlacementOf(p).location.x, e.x) << e.frame;
        EXPECT_EQ(tsxhost::IsVisible(p), e.visible) << e.frame;
        EXPECT_EQ(tsxhost::ColorOf(m).red, e.red) << e.frame;
    }
}

// A run's keys as the plug-in writes them for a particle: hidden at the start
// (frame 0), its flight placed frame by frame from 3 with no visibility key
// at its birth, and hidden again at its death (6). Played back, a metaball
// primitive shows where a placement key of the frame places it and no
// visibility key of that frame hides it; a polyhedron keeps to its
// visibility keys.
TEST_F(Animation, PlaybackShowsAMetaballAtTheFramesItsFlightIsKeyed)
{
    tsxMETABALL group = 0, primitive = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &primitive, 0);
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    for (tsxHANDLE node : {tsxHANDLE(primitive), tsxHANDLE(cube)}) {
        for (int frame : {0, 3, 4, 5, 6}) {
            tsxAnimSetActiveTime(float(frame));
            TVec3f at{float(frame), 0, 0};
            tsxGNodeSetLocation(node, &at);
            tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
            if (frame == 0 || frame == 6) {
                tsxMNodeSetInvisible(node);
                tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
            }
        }
    }
    struct Expect {
        int frame;
        bool primitiveShown;
    };
    for (const Expect& e : std::vector<Expect>{{0, false}, {2, false}, {3, true}, {5, true}, {6, false}, {9, false}}) {
        tsxhost::ApplyKeysAt(e.frame);
        EXPECT_EQ(tsxhost::IsVisible(primitive), e.primitiveShown) << e.frame;
        EXPECT_FALSE(tsxhost::IsVisible(cube)) << e.frame;
    }
    // A shown primitive's own visibility key of the frame still rules.
    tsxAnimSetActiveTime(4.0f);
    tsxSobjSetFrame(primitive, tsxFRAME_VISIBILITY);
    tsxhost::ApplyKeysAt(4);
    EXPECT_FALSE(tsxhost::IsVisible(primitive));
}

TEST_F(Animation, DeletingAnObjectDropsItsKeys)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxSobjSetFrame(p, tsxFRAME_PLACEMENT);
    tsxSobjSetFrame(p, tsxFRAME_VISIBILITY);
    // The cube's material loses its key along with the cube, so deleting one object clears all
    // three.
    tsxSobjSetFrame(tsxPolyhGetIndexedMaterial(p, 0), tsxFRAME_MATERIAL);
    EXPECT_EQ(tsxhost::KeyCount(), 3u);
    tsxSobjDelete(p);
    EXPECT_EQ(tsxhost::KeyCount(), 0u);
    EXPECT_EQ(tsxhost::LastKeyFrame(), -1);
}

// Keys of deleted objects are dropped; their room is taken back by a later
// write, and the keys that remain are unharmed by the move.
TEST_F(Animation, KeysOutliveTheDeletionOfOthers)
{
    // Enough dropped keys to outnumber the living by more than a chunk of the arena.
    constexpr int frames = 70000;
    const tsxPOLYHEDRON a = tsxCreatePlane(1, 1), b = tsxCreatePlane(1, 1), keep = tsxCreatePlane(1, 1);
    for (int frame = 0; frame < frames; ++frame) {
        tsxAnimSetActiveTime(float(frame));
        for (tsxPOLYHEDRON p : {a, keep, b}) {
            TVec3f at{float(frame), 0, 0};
            tsxGNodeSetLocation(p, &at);
            tsxSobjSetFrame(p, tsxFRAME_PLACEMENT);
        }
    }
    tsxSobjDelete(a);
    tsxSobjDelete(b);
    EXPECT_EQ(tsxhost::KeyCount(), std::size_t(frames));
    const std::size_t before = tsxhost::HostMemoryBytes();

    TVec3f replaced{-1, 0, 0};
    tsxGNodeSetLocation(keep, &replaced);
    tsxSobjSetFrame(keep, tsxFRAME_PLACEMENT); // the last frame again: replaces
    tsxAnimSetActiveTime(7.0f);
    tsxSobjSetFrame(keep, tsxFRAME_PLACEMENT); // an earlier frame: replaces too
    EXPECT_LT(tsxhost::HostMemoryBytes(), before) << "the dropped keys' room is taken back";

    const auto keys = tsxhost::PlacementKeys(keep);
    ASSERT_EQ(keys.size(), std::size_t(frames));
    EXPECT_EQ(tsxhost::KeyCount(), std::size_t(frames));
    for (int frame : {0, 6, 8, 1234, frames - 2})
        EXPECT_EQ(keys[std::size_t(frame)].placement.location.x, float(frame)) << frame;
    EXPECT_EQ(keys[7].placement.location.x, -1.0f);
    EXPECT_EQ(keys.back().placement.location.x, -1.0f);
    tsxhost::ApplyKeysAt(1234);
    EXPECT_EQ(tsxhost::PlacementOf(keep).location.x, 1234.0f);
}

// 10,000 particles keyed on each of 300 frames: 3 million placement keys.
TEST_F(Animation, ALongRecordingStaysCompact)
{
    constexpr int particles = 10000, frames = 300;
    std::vector<tsxPOLYHEDRON> nodes;
    for (int i = 0; i < particles; ++i) {
        nodes.push_back(tsxCreateCube(1, 0.3f, 0.3f, 0.3f));
        tsxGNodeCreateScript(nodes.back());
    }
    const std::size_t before = tsxhost::HostMemoryBytes();
    const std::size_t heapBefore = HeapBytes();
    for (int frame = 0; frame < frames; ++frame) {
        tsxAnimSetActiveTime(float(frame));
        for (tsxPOLYHEDRON n : nodes) {
            TVec3f at{float(frame), 0, 0};
            tsxGNodeSetLocation(n, &at);
            tsxSobjSetFrame(n, tsxFRAME_PLACEMENT);
        }
    }
    const std::size_t heapAfter = HeapBytes();
    const std::size_t keys = std::size_t(particles) * frames;
    ASSERT_EQ(tsxhost::KeyCount(), keys);
    const double counted = double(tsxhost::HostMemoryBytes() - before) / double(keys);
    const double measured = double(heapAfter - heapBefore) / double(keys);
    // A key has room for a turned orientation's matrix (68 bytes with its owner).
    EXPECT_LT(counted, 72.0) << "bytes per key as the host counts them";
    EXPECT_LT(measured, 72.0) << "bytes per key the heap grew by";
    EXPECT_LT(tsxhost::HostMemoryBytes(), 400u * 1024 * 1024);
    EXPECT_EQ(tsxhost::PlacementKeys(nodes[123])[299].placement.location.x, 299.0f);
}

} // namespace
