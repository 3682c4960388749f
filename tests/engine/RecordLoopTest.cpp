#include "LoopTestSupport.h"

#include <stdexcept>
#include <string>

namespace {

std::vector<int> PlacementFrames(tsxHANDLE node)
{
    std::vector<int> frames;
    for (const tsxhost::PlacementKey& key : tsxhost::PlacementKeys(node))
        frames.push_back(key.frame);
    return frames;
}

std::vector<std::pair<int, bool>> Visibility(tsxHANDLE node)
{
    std::vector<std::pair<int, bool>> keys;
    for (const tsxhost::VisibilityKey& key : tsxhost::VisibilityKeys(node))
        keys.emplace_back(key.frame, key.visible);
    return keys;
}

std::vector<int> MaterialFrames(tsxMATERIAL material)
{
    std::vector<int> frames;
    for (const tsxhost::MaterialKey& key : tsxhost::MaterialKeys(material))
        frames.push_back(key.frame);
    return frames;
}

// Each material key with the slot whose look it took, told by its colour.
std::vector<std::pair<int, char>> MaterialLooks(tsxMATERIAL material)
{
    std::vector<std::pair<int, char>> looks;
    for (const tsxhost::MaterialKey& key : tsxhost::MaterialKeys(material)) {
        const bool isB = Channels(key.color) == Channels(TColorRGBA{255, 0, 0, 255});
        const bool isC = Channels(key.color) == Channels(TColorRGBA{0, 0, 255, 255});
        looks.emplace_back(key.frame, isB ? 'B' : isC ? 'C' : '?');
    }
    return looks;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> frames;
    for (int f = first; f <= last; ++f)
        frames.push_back(f);
    return frames;
}

// One particle of life 3 at rate 1: born at 0, 5, 10, ...; its last frame of
// life is 3, 8, ...; its killing step comes at 4, 9, ....
class RecordLoopTest : public LoopTest {
protected:
    void SetUp() override
    {
        LoopTest::SetUp();
        Settings.MaxCount = 1;
        Settings.LifeSpan = 3;
        Settings.Rate = 1.0f;
        MaterialB = MaterialOfColor(TColorRGBA{255, 0, 0, 255});
        MaterialC = MaterialOfColor(TColorRGBA{0, 0, 255, 255});
    }

    static tsxMATERIAL MaterialOfColor(TColorRGBA color)
    {
        const tsxMATERIAL m = tsxMaterialCreate();
        tsxMaterialSetColor(m, &color);
        return m;
    }
};

struct TimelineCase {
    int frames;
    std::vector<std::pair<int, bool>> visibility;
    std::vector<std::pair<int, char>> materialKeys;
};

class RecordTimelineTest : public RecordLoopTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(RecordTimelineTest, OneParticleLeavesItsLivesInTheKeys)
{
    const TimelineCase& c = GetParam();
    tsxAnimSetPlayMode(1);
    ResetPool();
    RunRecord(c.frames);
    const tsxGNODE node = Particle(0)->Node;
    EXPECT_TRUE(tsxhost::HasScript(node));
    EXPECT_EQ(PlacementFrames(node), Range(0, c.frames - 1));
    EXPECT_EQ(Visibility(node), c.visibility);
    // Material C at each birth, B at the end of each life; a life cut short
    // by the stop gets B at the time it would have ended.
    EXPECT_EQ(MaterialLooks(MaterialOf(0)), c.materialKeys);
    EXPECT_EQ(tsxhost::PlayMode(), 0);
    EXPECT_FLOAT_EQ(tsxhost::ActiveTime(), static_cast<float>(c.materialKeys.back().first));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RecordTimelineTest,
    ::testing::Values(TimelineCase{7, {{0, true}, {4, false}, {5, true}}, {{0, 'C'}, {3, 'B'}, {5, 'C'}, {9, 'B'}}},
                      TimelineCase{12,
                                   {{0, true}, {4, false}, {5, true}, {9, false}, {10, true}},
                                   {{0, 'C'}, {3, 'B'}, {5, 'C'}, {8, 'B'}, {10, 'C'}, {14, 'B'}}}));

TEST_F(RecordLoopTest, KeysPlaceTheParticleAlongItsFlight)
{
    ResetPool();
    const TVec3f birthplace{2.0f, 0.0f, 0.0f};
    TVec3f at = birthplace;
    tsxGNodeSetLocation(Emitter, &at);
    std::vector<TVec3f> positions;
    LoopDriver::BetweenFrames = [&](int) { positions.push_back(Particle(0)->Position); };
    RunRecord(5);
    const auto keys = tsxhost::PlacementKeys(Particle(0)->Node);
    ASSERT_EQ(keys.size(), 5u);
    // Born at the emitter without a step; parked back there by the killing step.
    EXPECT_VECTOR_NEAR(keys[0].placement.location, birthplace, 1e-6);
    EXPECT_VECTOR_NEAR(keys[4].placement.location, birthplace, 1e-6);
    for (std::size_t f = 1; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_VECTOR_NEAR(keys[f].placement.location, positions[f], 1e-6);
    }
}

TEST_F(RecordLoopTest, StartKeysEveryParticleHiddenAtTheOrigin)
{
    Settings.MaxCount = 3;
    Settings.Rate = 0.0f;
    ResetPool();
    RunRecord(2);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const tsxGNODE node = Particle(i)->Node;
        EXPECT_EQ(Visibility(node), (std::vector<std::pair<int, bool>>{{0, false}}));
        const auto keys = tsxhost::PlacementKeys(node);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_VECTOR_NEAR(keys[0].placement.location, ZeroVector, 0.0);
    }
}

TEST_F(RecordLoopTest, EmptySlotsChangeNoMaterial)
{
    MaterialB = 0;
    MaterialC = 0;
    ResetPool();
    RunRecord(12);
    EXPECT_TRUE(MaterialFrames(MaterialOf(0)).empty());
    EXPECT_EQ(Visibility(Particle(0)->Node),
              (std::vector<std::pair<int, bool>>{{0, true}, {4, false}, {5, true}, {9, false}, {10, true}}));
}

struct SlotCase {
    const char* name;
    bool withB, withC;
    std::vector<std::pair<int, char>> materialKeys; // over 12 frames
};

class RecordSlotTest : public RecordLoopTest, public ::testing::WithParamInterface<SlotCase> {};

// Each slot acts on its own: C only at births, B only at ends of life and in
// the closing pass (the life born at 10 would end at 14).
TEST_P(RecordSlotTest, AnEmptySlotLeavesOnlyTheOtherSlotsKeys)
{
    const SlotCase& c = GetParam();
    if (!c.withB)
        MaterialB = 0;
    if (!c.withC)
        MaterialC = 0;
    ResetPool();
    RunRecord(12);
    EXPECT_EQ(MaterialLooks(MaterialOf(0)), c.materialKeys);
    EXPECT_EQ(Visibility(Particle(0)->Node),
              (std::vector<std::pair<int, bool>>{{0, true}, {4, false}, {5, true}, {9, false}, {10, true}}));
    EXPECT_EQ(PlacementFrames(Particle(0)->Node), Range(0, 11));
}

INSTANTIATE_TEST_SUITE_P(Slots, RecordSlotTest,
                         ::testing::Values(SlotCase{"OnlyB", true, false, {{3, 'B'}, {8, 'B'}, {14, 'B'}}},
                                           SlotCase{"OnlyC", false, true, {{0, 'C'}, {5, 'C'}, {10, 'C'}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordLoopTest, StartPaintsEveryParticleWithMaterialA)
{
    MaterialB = 0;
    MaterialC = 0;
    MaterialA = tsxMaterialCreate();
    TColorRGBA look{9, 8, 7, 6};
    tsxMaterialSetColor(MaterialA, &look);
    Settings.MaxCount = 2;
    ResetPool();
    RunRecord(3);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(MaterialOf(i), MaterialA) << "each particle paints its own copy";
        EXPECT_EQ(Channels(tsxhost::ColorOf(MaterialOf(i))), Channels(look));
    }
}

TEST_F(RecordLoopTest, EmptyMaterialAStillRecords)
{
    MaterialA = 0;
    ResetPool();
    const tsxMATERIAL own = MaterialOf(0);
    RunRecord(7);
    // The host refuses the empty handle; the particle keeps its own material.
    EXPECT_EQ(MaterialOf(0), own);
    EXPECT_EQ(PlacementFrames(Particle(0)->Node), Range(0, 6));
    EXPECT_EQ(MaterialFrames(own), (std::vector<int>{0, 3, 5, 9}));
}

TEST_F(RecordLoopTest, LoweredLifeSpanKillsWithoutEndOfLifeMaterial)
{
    Settings.LifeSpan = 10;
    ResetPool();
    LoopDriver::BetweenFrames = [](int pumped) {
        if (pumped == 4) // after frame 3, at age 3
            Settings.LifeSpan = 2;
    };
    RunRecord(5);
    EXPECT_FALSE(Particle(0)->Alive);
    EXPECT_EQ(Visibility(Particle(0)->Node), (std::vector<std::pair<int, bool>>{{0, true}, {4, false}}));
    EXPECT_EQ(MaterialFrames(MaterialOf(0)), (std::vector<int>{0}));
}

TEST_F(RecordLoopTest, MetaballsWriteNoKeyInTheirBirthFrame)
{
    Settings.Family = FamilyCode(ParticleFamily::Metaballs);
    ResetPool();
    TVec3f away{5.0f, 0.0f, 0.0f};
    tsxGNodeSetLocation(Emitter, &away);
    RunRecord(6);
    const tsxGNODE primitive = Particle(0)->Node;
    // Time 0 keeps the start's keys: hidden, at the origin. The first key of
    // the life is the one after its first step; the second life (born at 5)
    // has no key yet.
    EXPECT_EQ(Visibility(primitive), (std::vector<std::pair<int, bool>>{{0, false}, {4, false}}));
    const auto keys = tsxhost::PlacementKeys(primitive);
    ASSERT_EQ(PlacementFrames(primitive), Range(0, 4));
    EXPECT_VECTOR_NEAR(keys[0].placement.location, ZeroVector, 0.0);
    EXPECT_NEAR(keys[1].placement.location.x, 5.0f, 0.2f);
}

// Forces act before the step in the recording: gravity moves a particle in
// the frame it is applied.
TEST_F(RecordLoopTest, ForcesActInTheirOwnFrame)
{
    Settings.Power = 0.0f;
    Settings.LifeSpan = 100;
    GravityForce->Strength = 500.0; // (0, 0, -1) per frame
    ResetPool();
    std::vector<float> heights;
    LoopDriver::BetweenFrames = [&](int) { heights.push_back(Particle(0)->Position.z); };
    RunRecord(3);
    EXPECT_EQ(heights, (std::vector<float>{0.0f, -1.0f, -3.0f}));
}

// Particles in flight do not follow a moving emitter; only births do.
TEST_F(RecordLoopTest, EmitterMotionMovesOnlyBirths)
{
    Settings.LifeSpan = 100;
    Settings.MaxCount = 2;
    Settings.Rate = 0.5f; // births at frames 0 and 2
    ResetPool();
    TVec3f before{}, shift{3.0f, 0.0f, 0.0f};
    LoopDriver::BetweenFrames = [&](int pumped) {
        if (pumped == 1) {
            before = Particle(0)->Position;
            MoveEmitterBy(shift);
        }
    };
    RunRecord(3);
    const TParticleBase* first = Particle(0);
    const TVec3f flown{before.x + 2 * first->Velocity.x, before.y + 2 * first->Velocity.y,
                       before.z + 2 * first->Velocity.z};
    EXPECT_VECTOR_NEAR(first->Position, flown, 1e-5);
    EXPECT_VECTOR_NEAR(Particle(1)->Origin, shift, 1e-6);
}

TEST_F(RecordLoopTest, FailureKeepsTheKeysAndResetsThePlayMode)
{
    ResetPool();
    tsxAnimSetPlayMode(1);
    LoopDriver::BetweenFrames = [](int pumped) {
        if (pumped == 2)
            throw std::runtime_error("host failure");
    };
    EXPECT_NO_THROW(RunRecord(10));
    EXPECT_EQ(PlacementFrames(Particle(0)->Node), Range(0, 1));
    EXPECT_EQ(tsxhost::PlayMode(), 0);
    EXPECT_TRUE(Running);
}

} // namespace

namespace {

// A rebuild in the middle of a recording adds particles that were not there
// at its start; without keys of their own before their first life, a player
// would show them from time 0.
TEST_F(RecordLoopTest, ParticlesAddedByARebuildAreKeyedHiddenFromTimeZero)
{
    Settings.Rate = 0.0f;
    ResetPool();
    LoopDriver::BetweenFrames = [](int done) {
        if (done == 2) {
            Settings.MaxCount = 3;
            RebuildPool();
        }
    };
    RunRecord(4);
    ASSERT_EQ(ParticleList->size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const tsxGNODE node = Particle(i)->Node;
        EXPECT_TRUE(tsxhost::HasScript(node));
        EXPECT_EQ(Visibility(node), (std::vector<std::pair<int, bool>>{{0, false}}));
        EXPECT_EQ(PlacementFrames(node), std::vector<int>{0});
    }
    EXPECT_EQ(RecordingNewcomer, nullptr);
}

// A change of family replaces a live particle by one that takes over its
// flight: hidden at time 0, shown again from the next frame on.
TEST_F(RecordLoopTest, AParticleThatTakesOverAFlightIsShownWhereTheFlightGoesOn)
{
    Settings.LifeSpan = 100;
    ResetPool();
    LoopDriver::BetweenFrames = [](int done) {
        if (done == 3) {
            Settings.Family = FamilyCode(ParticleFamily::Spheres);
            RebuildPool();
        }
    };
    RunRecord(6);
    const tsxGNODE node = Particle(0)->Node;
    EXPECT_EQ(Visibility(node), (std::vector<std::pair<int, bool>>{{0, false}, {3, true}}));
    EXPECT_EQ(PlacementFrames(node), (std::vector<int>{0, 3, 4, 5}));
}

// Outside a recording a rebuild writes no key.
TEST_F(RecordLoopTest, ARebuildDuringThePreviewWritesNoKey)
{
    ResetPool();
    LoopDriver::BetweenFrames = [](int done) {
        if (done == 2) {
            Settings.MaxCount = 4;
            RebuildPool();
        }
    };
    RunPreview(4);
    EXPECT_EQ(tsxhost::KeyCount(), 0u);
}

} // namespace
