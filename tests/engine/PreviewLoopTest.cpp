#include "LoopTestSupport.h"

#include "LoopPacing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <regex>
#include <stdexcept>

namespace {

class PreviewLoopTest : public LoopTest {};

// ---- birth metering ---------------------------------------------------------

struct MeteringCase {
    float rate;
    std::vector<int> birthsPerFrame;
};

class PreviewMeteringTest : public LoopTest, public ::testing::WithParamInterface<MeteringCase> {};

TEST_P(PreviewMeteringTest, BirthsFollowTheRateWhileDeadParticlesLast)
{
    const MeteringCase& c = GetParam();
    Settings.Rate = c.rate;
    Settings.MaxCount = 50;
    ResetPool();
    std::vector<int> births;
    LoopDriver::BetweenFrames = [&](int) { births.push_back(BornThisFrame()); };
    RunPreview(static_cast<int>(c.birthsPerFrame.size()));
    EXPECT_EQ(births, c.birthsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(Rates, PreviewMeteringTest,
                         ::testing::Values(MeteringCase{0.5f, {1, 0, 1, 0, 1, 0}},
                                           MeteringCase{2.5f, {3, 2, 3, 2, 3, 2}},
                                           MeteringCase{0.0f, {0, 0, 0, 0, 0, 0}}));

TEST_F(PreviewLoopTest, PoolOfHundredWithLifeOfSixtyNeverRunsDry)
{
    Settings.MaxCount = 100;
    Settings.LifeSpan = 60;
    Settings.Rate = 1.0f;
    ResetPool();
    std::vector<int> births, alive;
    int firstAgeAt61 = -1;
    bool firstAliveAt61 = true;
    LoopDriver::BetweenFrames = [&](int frame) {
        births.push_back(BornThisFrame());
        alive.push_back(AliveCount());
        if (frame == 61) {
            firstAgeAt61 = Particle(0)->Age;
            firstAliveAt61 = Particle(0)->Alive;
        }
    };
    RunPreview(200);
    ASSERT_EQ(births.size(), 200u);
    for (std::size_t f = 0; f < births.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(births[f], 1);
        EXPECT_EQ(alive[f], std::min<int>(static_cast<int>(f) + 1, 60));
    }
    // Born in frame 1, stepped in frames 1 to 61, killed by the 61st step.
    EXPECT_EQ(firstAgeAt61, 61);
    EXPECT_FALSE(firstAliveAt61);
}

struct RefillCase {
    float rate;
    int expectedBirths;
};

class PreviewRefillTest : public LoopTest, public ::testing::WithParamInterface<RefillCase> {};

// A pool that ran dry builds no backlog: when particles come back, one frame
// still births at most ceil(Rate) of them.
TEST_P(PreviewRefillTest, DryPoolBuildsNoBacklog)
{
    Settings.MaxCount = 5;
    Settings.Rate = GetParam().rate;
    ResetPool();
    int birthsAfterRefill = -1;
    LoopDriver::BetweenFrames = [&](int frame) {
        if (frame == 12)
            for (TParticleBase* p : *ParticleList)
                p->Kill();
        if (frame == 13)
            birthsAfterRefill = BornThisFrame();
    };
    RunPreview(13);
    EXPECT_EQ(birthsAfterRefill, GetParam().expectedBirths);
}

INSTANTIATE_TEST_SUITE_P(Rates, PreviewRefillTest,
                         ::testing::Values(RefillCase{1.0f, 1}, RefillCase{2.5f, 3}));

// ---- motion -----------------------------------------------------------------

TEST_F(PreviewLoopTest, EmitterMotionCarriesTheWholeCloud)
{
    Settings.MaxCount = 6;
    ResetPool();
    struct Snapshot {
        bool alive;
        TVec3f position, velocity;
    };
    std::vector<Snapshot> before;
    const TVec3f shift{1.0f, 0.0f, 0.0f};
    LoopDriver::BetweenFrames = [&](int frame) {
        if (frame != 3)
            return;
        for (TParticleBase* p : *ParticleList)
            before.push_back({p->Alive, p->Position, p->Velocity});
        Settings.Rate = 0.0f; // nothing new is born in the frame that is checked
        MoveEmitterBy(shift);
    };
    RunPreview(4);
    ASSERT_EQ(before.size(), 6u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const Snapshot& s = before[i];
        const TVec3f own = s.alive ? s.velocity : ZeroVector;
        const TVec3f expected{s.position.x + shift.x + own.x, s.position.y + shift.y + own.y,
                              s.position.z + shift.z + own.z};
        EXPECT_EQ(Particle(i)->Alive, s.alive);
        EXPECT_VECTOR_NEAR(Particle(i)->Position, expected, 1e-6);
        if (s.alive) {
            EXPECT_VECTOR_NEAR(tsxhost::PlacementOf(Particle(i)->Node).location, expected, 1e-6);
        }
    }
}

// Mass is read for every particle every frame, Size only at a birth.
TEST_F(PreviewLoopTest, MassChangeReachesEveryParticleSizeChangeOnlyNewborns)
{
    Settings.MaxCount = 4;
    Settings.Size = 0.1f;
    ResetPool();
    std::vector<double> masses;
    std::vector<float> sizes, shownSizes;
    LoopDriver::BetweenFrames = [&](int frame) {
        if (frame == 2) {
            Settings.Mass = 7.0f;
            Settings.Size = 0.3f;
        }
        if (frame != 3)
            return;
        for (std::size_t i = 0; i < 4; ++i) {
            masses.push_back(Particle(i)->Mass);
            sizes.push_back(Particle(i)->Size.x);
            shownSizes.push_back(tsxhost::PlacementOf(Particle(i)->Node).size.x);
        }
    };
    RunPreview(3);
    // Particles 0 and 1 were born before the change, 2 after it, 3 not yet.
    EXPECT_EQ(masses, (std::vector<double>{7.0, 7.0, 7.0, 7.0}));
    EXPECT_EQ(sizes, (std::vector<float>{0.1f, 0.1f, 0.3f, 0.1f}));
    for (std::size_t i = 0; i < shownSizes.size(); ++i)
        EXPECT_NEAR(shownSizes[i], sizes[i], 1e-6) << "particle " << i;
}

// The object shows the particle's path turned about the emission axis by the
// accumulated vortex angle, afresh every frame.
TEST_F(PreviewLoopTest, VortexTurnsTheObjectByTheAccumulatedAngle)
{
    Settings.MaxCount = 1;
    Settings.Vortex = 0.25f;
    Settings.Power = 0.5f;
    ResetPool();
    std::vector<float> turned, angles;
    LoopDriver::BetweenFrames = [&](int) {
        const TParticleBase* p = Particle(0);
        const TVec3f shown = tsxhost::PlacementOf(Particle(0)->Node).location;
        EXPECT_NEAR(std::hypot(shown.x, shown.y), std::hypot(p->Position.x, p->Position.y), 1e-5);
        EXPECT_NEAR(shown.z, p->Position.z, 1e-5);
        turned.push_back(std::atan2(shown.y, shown.x) - std::atan2(p->Position.y, p->Position.x));
        angles.push_back(p->VortexAngle);
    };
    RunPreview(3);
    ASSERT_EQ(turned.size(), 3u);
    for (std::size_t f = 0; f < turned.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_FLOAT_EQ(angles[f], 0.25f * static_cast<float>(f + 1));
        EXPECT_NEAR(std::remainder(turned[f] - angles[f], 2 * std::numbers::pi), 0.0, 1e-4);
    }
}

// Forces act after the step in the preview: what gravity adds in a frame
// moves the particle only in the next one.
TEST_F(PreviewLoopTest, ForcesActFromTheNextFrame)
{
    Settings.MaxCount = 1;
    Settings.Power = 0.0f;
    GravityForce->Strength = 500.0; // (0, 0, -1) per frame
    ResetPool();
    std::vector<float> heights;
    LoopDriver::BetweenFrames = [&](int) { heights.push_back(Particle(0)->Position.z); };
    RunPreview(3);
    EXPECT_EQ(heights, (std::vector<float>{0.0f, -1.0f, -3.0f}));
}

// ---- colour -----------------------------------------------------------------

struct RampCase {
    int frame; // the age of the particle born in frame 1
    std::array<int, 4> color;
};

// Start (175, 0, 10, 175), end (0, 255, 20, 0), life 60. In frame 61 the
// particle has just died with age 61 and the ramp runs one step past the end,
// each channel wrapped to a byte.
TEST_F(PreviewLoopTest, ColourRampUsesTruncatingIntegerArithmetic)
{
    Settings.MaxCount = 100;
    Settings.LifeSpan = 60;
    Settings.StartColor = TColorRGBA{175, 0, 10, 175};
    Settings.EndColor = TColorRGBA{0, 255, 20, 0};
    const std::vector<RampCase> cases = {
        {1, {173, 4, 10, 173}},
        {30, {88, 127, 15, 88}},
        {60, {0, 255, 20, 0}},
        {61, {254, 3, 20, 254}},
    };
    ResetPool();
    std::map<int, std::array<int, 4>> seen;
    LoopDriver::BetweenFrames = [&](int frame) {
        seen[frame] = Channels(tsxhost::ColorOf(MaterialOf(0)));
    };
    RunPreview(61);
    for (const RampCase& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.frame));
        EXPECT_EQ(seen[c.frame], c.color);
    }
}

// The ramp written out in 64-bit integers: the product wrapped to 32 bits,
// the quotient truncated toward zero, the sum wrapped to a byte.
uint8_t ReferenceRampChannel(int start, int end, int64_t age, int64_t lifeSpan)
{
    const auto product = static_cast<int32_t>(static_cast<uint32_t>((end - start) * age));
    const auto step = static_cast<int32_t>(static_cast<int64_t>(product) / lifeSpan);
    return static_cast<uint8_t>(start + step);
}

struct OldAgeCase {
    int32_t age;
    int32_t lifeSpan;
};

// Ages where the products of the ramp come near 32 bits and past them, as a
// particle would reach after days of preview with a very long life.
TEST_F(PreviewLoopTest, ColourRampHoldsForAgesWhoseProductsWrap)
{
    const TColorRGBA start{175, 0, 10, 175};
    const TColorRGBA end{0, 255, 20, 0};
    const std::vector<OldAgeCase> cases = {
        {2147483647 / 255, 60}, {2147483647 / 255 + 1, 60}, {2147483647 / 255 + 1, 7},
        {123456789, 1000000000}, {2147483647, 2147483647}, {100, 3},
    };
    for (const OldAgeCase& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age) + ", life " + std::to_string(c.lifeSpan));
        Settings.MaxCount = 1;
        Settings.Rate = 0.0f;
        Settings.LifeSpan = c.lifeSpan;
        Settings.StartColor = start;
        Settings.EndColor = end;
        ResetPool();
        Particle(0)->Alive = true;
        Particle(0)->Age = c.age - 1; // the frame's step brings it to c.age
        RunPreview(1);
        ASSERT_EQ(Particle(0)->Age, c.age);
        const std::array<int, 4> expected = {ReferenceRampChannel(start.red, end.red, c.age, c.lifeSpan),
                                             ReferenceRampChannel(start.green, end.green, c.age, c.lifeSpan),
                                             ReferenceRampChannel(start.blue, end.blue, c.age, c.lifeSpan),
                                             ReferenceRampChannel(start.alpha, end.alpha, c.age, c.lifeSpan)};
        EXPECT_EQ(Channels(tsxhost::ColorOf(MaterialOf(0))), expected);
    }
}

TEST_F(PreviewLoopTest, LifeSpanZeroShowsEndColourAndGoesOn)
{
    Settings.MaxCount = 3;
    Settings.LifeSpan = 0;
    Settings.StartColor = TColorRGBA{200, 200, 200, 200};
    Settings.EndColor = TColorRGBA{10, 20, 30, 40};
    ResetPool();
    RunPreview(5);
    EXPECT_EQ(LoopDriver::FramesDone, 5);
    // Each frame the first particle is born and dies in its first step.
    EXPECT_FALSE(Particle(0)->Alive);
    EXPECT_EQ(Particle(0)->Age, 1);
    EXPECT_EQ(Channels(tsxhost::ColorOf(MaterialOf(0))), (std::array<int, 4>{10, 20, 30, 40}));
}

TEST_F(PreviewLoopTest, ColourButtonUpLeavesMaterialsAlone)
{
    Settings.MaxCount = 4;
    Settings.StartColor = TColorRGBA{1, 2, 3, 4};
    Settings.EndColor = TColorRGBA{5, 6, 7, 8};
    ResetPool();
    std::vector<std::array<int, 4>> before;
    for (std::size_t i = 0; i < 4; ++i)
        before.push_back(Channels(tsxhost::ColorOf(MaterialOf(i))));
    LoopDriver::ColorDown = false;
    RunPreview(6);
    ASSERT_EQ(AliveCount(), 4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Channels(tsxhost::ColorOf(MaterialOf(i))), before[i]);
}

TEST_F(PreviewLoopTest, NoColourHookCountsAsButtonDown)
{
    Settings.MaxCount = 1;
    Settings.StartColor = TColorRGBA{1, 2, 3, 4};
    Settings.EndColor = TColorRGBA{1, 2, 3, 4};
    ResetPool();
    EngineHooks.ColorButtonDown = nullptr;
    RunPreview(2);
    EXPECT_EQ(Channels(tsxhost::ColorOf(MaterialOf(0))), (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(PreviewLoopTest, MetaballsTouchNoMaterial)
{
    Settings.Family = FamilyCode(ParticleFamily::Metaballs);
    Settings.MaxCount = 4;
    Settings.StartColor = TColorRGBA{1, 2, 3, 4};
    ResetPool();
    std::vector<std::array<int, 4>> before;
    for (tsxMATERIAL m : tsxhost::Materials())
        before.push_back(Channels(tsxhost::ColorOf(m)));
    RunPreview(6);
    ASSERT_EQ(AliveCount(), 4);
    std::vector<std::array<int, 4>> after;
    for (tsxMATERIAL m : tsxhost::Materials())
        after.push_back(Channels(tsxhost::ColorOf(m)));
    EXPECT_EQ(after, before);
}

// ---- redraw -------------------------------------------------------------------

TEST_F(PreviewLoopTest, RedrawsThroughTheMetaballGroupOnceItExists)
{
    std::vector<tsxhost::Refresh> refreshes;
    tsxhost::SetRefreshHook([&](tsxhost::Refresh r) { refreshes.push_back(r); });
    // Runs one after another: cubes first, then metaballs, then cubes again,
    // which still redraw through the group the metaballs left.
    const std::pair<int, tsxhost::Refresh> runs[] = {
        {FamilyCode(ParticleFamily::Cubes), tsxhost::Refresh::ActiveView},
        {FamilyCode(ParticleFamily::Metaballs), tsxhost::Refresh::Metaballs},
        {FamilyCode(ParticleFamily::Cubes), tsxhost::Refresh::Metaballs},
    };
    for (const auto& [family, expected] : runs) {
        SCOPED_TRACE("family " + std::to_string(family));
        Settings.Family = family;
        ResetPool();
        refreshes.clear();
        RunPreview(2);
        EXPECT_EQ(refreshes, (std::vector<tsxhost::Refresh>{expected, expected}));
    }
}

// ---- frame-rate readout and pacing ------------------------------------------

struct RateCase {
    float baseRate;
    const char* baseText;
    int minGap, maxGap; // ticks between two frame starts
};

class PreviewPacingTest : public LoopTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(PreviewPacingTest, FramesFollowTheBaseRateAndTheReadoutShowsIt)
{
    const RateCase& c = GetParam();
    tsxhost::SetBaseFramerate(c.baseRate);
    ResetPool();
    std::vector<uint32_t> ticks;
    LoopDriver::BetweenFrames = [&](int) { ticks.push_back(GetTickCount()); };
    RunPreview(61);
    // Up to frame 59: frame 60 reads the clock once more to open a new window.
    for (std::size_t f = 1; f < 59; ++f) {
        EXPECT_GE(ticks[f] - ticks[f - 1], static_cast<uint32_t>(c.minGap)) << "frame " << f + 1;
        EXPECT_LE(ticks[f] - ticks[f - 1], static_cast<uint32_t>(c.maxGap)) << "frame " << f + 1;
    }
    ASSERT_EQ(LoopDriver::PanelTexts.size(), 61u);
    const std::regex format(R"(fps: ([0-9]+\.[0-9]{2}) / ([0-9]+\.[0-9]{2}))");
    std::smatch parts;
    // Frame 60 closes the first window: its measure is the base rate.
    const std::string& windowText = LoopDriver::PanelTexts[59];
    ASSERT_TRUE(std::regex_match(windowText, parts, format)) << windowText;
    EXPECT_EQ(parts[2].str(), c.baseText);
    EXPECT_NEAR(std::stod(parts[1].str()), c.baseRate, 0.03 * c.baseRate);
    for (const std::string& text : LoopDriver::PanelTexts)
        EXPECT_TRUE(std::regex_match(text, format)) << text;
}

INSTANTIATE_TEST_SUITE_P(BaseRates, PreviewPacingTest,
                         ::testing::Values(RateCase{30.0f, "30.00", 33, 34},
                                           RateCase{25.0f, "25.00", 40, 40}));

TEST_F(PreviewLoopTest, NoReadoutWhileTheTickCounterStandsAtTheWindowStart)
{
    ResetPool();
    // The redraw comes just before the readout: hold the clock there.
    tsxhost::SetRefreshHook([](tsxhost::Refresh) {
        if (LoopDriver::FramesDone == 0)
            edplatform::SetSimulatedTicks(kStartTicks);
    });
    std::vector<std::size_t> textsAfter;
    LoopDriver::BetweenFrames = [&](int) { textsAfter.push_back(LoopDriver::PanelTexts.size()); };
    edplatform::SetSimulatedTicks(kStartTicks);
    RunPreview(2);
    EXPECT_EQ(textsAfter, (std::vector<std::size_t>{0, 1}));
}

TEST(FrameRateTextTest, UsesTheGivenDecimalSeparator)
{
    struct Case {
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {".", "fps: 29.41 / 30.00"},
        {",", "fps: 29,41 / 30,00"},
        {"\xD9\xAB", "fps: 29\xD9\xAB" "41 / 30\xD9\xAB" "00"}, // Arabic decimal separator
    };
    for (const Case& c : cases) {
        char text[64];
        FormatFrameRate(text, sizeof text, 29.4117, 30.0, c.separator);
        EXPECT_STREQ(text, c.expected);
    }
    // A short buffer keeps whole characters and its terminating NUL.
    char small[9];
    FormatFrameRate(small, sizeof small, 29.4117, 30.0, "\xD9\xAB");
    EXPECT_STREQ(small, "fps: 29");
}

class PreviewTickWrapTest : public LoopTest, public ::testing::WithParamInterface<uint32_t> {};

// Frames never start before their time, and a frame held up catches up with
// the schedule without a frame being skipped, the 32-bit wrap included.
TEST_P(PreviewTickWrapTest, ScheduleHoldsAcrossTheWrap)
{
    ResetPool();
    const uint32_t start = GetParam();
    std::vector<uint32_t> ticks;
    LoopDriver::BetweenFrames = [&](int frame) {
        ticks.push_back(GetTickCount());
        if (frame == 4) // a slow frame: 100 ms late
            edplatform::SetSimulatedTicks(ticks.back() + 100);
    };
    edplatform::SetSimulatedTicks(start);
    RunPreview(30);
    ASSERT_EQ(ticks.size(), 30u);
    const double period = 1000.0 / 30.0;
    const uint32_t scheduleBase = start + 1; // the tick the first deadline counts from
    for (std::size_t k = 1; k < ticks.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        const double due = period * static_cast<double>(k);
        const double since = static_cast<uint32_t>(ticks[k] - scheduleBase);
        EXPECT_GE(since, due);
        // Before the hold-up and once caught up again, each frame starts on
        // the first tick at or after its time (then the readout and the hook
        // read the clock once each).
        if (k < 4 || k > 8) {
            EXPECT_LT(since, due + 4.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, PreviewTickWrapTest, ::testing::Values(1000u, 0xFFFFFF00u));

// ---- guard --------------------------------------------------------------------

TEST_F(PreviewLoopTest, FailureEndsTheLoopQuietlyAndKeepsRunning)
{
    ResetPool();
    LoopDriver::BetweenFrames = [](int frame) {
        if (frame == 2)
            throw std::runtime_error("host failure");
    };
    EXPECT_NO_THROW(RunPreview(10));
    EXPECT_EQ(LoopDriver::FramesDone, 2);
    EXPECT_TRUE(Running);
}

TEST_F(PreviewLoopTest, RunsWithoutAnyPanelHooks)
{
    ResetPool();
    EngineHooks = TEngineHooks{};
    // With no pump nothing can stop the loop but a failure; the refresh hook
    // stands in for the panel's Stop.
    int frames = 0;
    tsxhost::SetRefreshHook([&](tsxhost::Refresh) {
        if (++frames == 3)
            Running = false;
    });
    PreviewLoop();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(AliveCount(), 3);
}

} // namespace
