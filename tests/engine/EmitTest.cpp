/*
 * Checks what EmitParticle gives a particle at its birth: its state, its direction of flight, its
 * spin and the random draws used. The fixture builds a pool of one cube particle; a test then
 * changes Settings or the emitter, emits, and reads the particle and the host's scene. Where exact
 * numbers matter, a ReferenceRandom started in the engine's own state repeats the draws in order:
 * six for a jittered spin, then a coin and a draw for the turn about y, and the same for the turn
 * about x.
 */
#include "EngineFixture.h"
#include "Particle.h"
#include "ParticleCore.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <numbers>

namespace {

constexpr float Power = 2.0f;

class EmitTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Settings.Family = FamilyCode(ParticleFamily::Cubes);
        Settings.MaxCount = 1;
        Settings.Size = 0.5f;
        Settings.LifeSpan = 30;
        Settings.Power = Power;
        Settings.Focus = 0.5f;
        ResetPool();
        // Borrowed from the pool: a test that rebuilds the pool has to fetch the particle again.
        particle = dynamic_cast<TGNodeParticle*>(ParticleList->at(0));
    }

    // The angle of one turn as the emission computes it from its two draws.
    static double TurnAngle(uint32_t coin, float draw)
    {
        // The coin picks the sign: 0 gives -1, 1 gives +1. With Focus 0.5 and FineFocus 0 the
        // spread is -0.5 or +0.5, so a turn stays below a quarter circle either way. The sum is
        // taken in long double because in single precision 0.99f + 0.01f would round to 1 and
        // leave no spread.
        const long double spread =
            (2.0L * coin - 1.0L) * (1.0L - (static_cast<long double>(Settings.Focus) + Settings.FineFocus));
        return static_cast<float>(std::numbers::pi * static_cast<double>(draw * spread));
    }

    // The turn about y moves the direction in the x-z plane, the turn about x
    // then out of it.
    static double TurnAboutY(TVec3f v) { return std::atan2(double{v.x}, double{v.z}); }
    // For tiny turns this is minus the turn about x, since a positive turn takes z towards -y; the
    // callers compare magnitudes only.
    static double TurnAboutX(TVec3f v) { return std::atan2(double{v.y}, std::hypot(double{v.x}, double{v.z})); }

    TGNodeParticle* particle = nullptr;
};

TEST_F(EmitTest, PoolBuildingDrawsNothing)
{
    // The tests that start a ReferenceRandom at its default state 0 depend on this.
    EXPECT_EQ(RandomStateForTesting(), 0u);
}

// On a fresh generator: a turn by about -0.0492915 about y, then by about
// 0.3182134 about x, each following the right-hand rule.
TEST_F(EmitTest, FirstBirthTurnsAboutWorldYThenWorldX)
{
    // Coin before draw, y before x: another order would hand the same numbers to different angles.
    // The first turn is pi * 0.0313799 * -0.5, about -0.0492915.
    ReferenceRandom reference;
    const uint32_t coinY = reference.NextInt(2);
    const float drawY = reference.NextFloat();
    const uint32_t coinX = reference.NextInt(2);
    const float drawX = reference.NextFloat();
    ASSERT_EQ(coinY, 0u);
    ASSERT_EQ(coinX, 1u);
    EXPECT_NEAR(drawY, 0.0313799, 1e-7);
    EXPECT_NEAR(drawX, 0.2025810, 1e-7);
    const double aboutY = TurnAngle(coinY, drawY);
    const double aboutX = TurnAngle(coinX, drawX);
    EXPECT_NEAR(aboutY, -0.0492915, 1e-7);
    EXPECT_NEAR(aboutX, 0.3182134, 1e-7);

    EmitParticle(particle);

    // Equal states mean that the birth used four draws, no more and no fewer.
    EXPECT_EQ(RandomStateForTesting(), reference.State());
    // (0, 0, 1) about y gives (sin a, 0, cos a); that about x by b gives
    // (sin a, -cos a sin b, cos a cos b).
    EXPECT_VEC3_NEAR(particle->Velocity, Power * std::sin(aboutY), -Power * std::cos(aboutY) * std::sin(aboutX),
                     Power * std::cos(aboutY) * std::cos(aboutX), 2e-6);
}

TEST_F(EmitTest, BirthStartsALifeAtTheEmitter)
{
    TVec3f location{1.0f, 2.0f, 3.0f};
    tsxGNodeSetLocation(Emitter, &location);
    Settings.Spin = TVec3f{0.1f, 0.2f, 0.3f};
    Settings.Vortex = 0.25f;
    // Differs from the 0.5 the pool was built with, so the birth has to read the size from
    // Settings again.
    Settings.Size = 0.75f;
    // Leftovers of an earlier life. They are not zero, so a field that the birth forgets to clear
    // shows up below.
    particle->Force = TVec3f{1.0f, 1.0f, 1.0f};
    particle->Acceleration = TVec3f{1.0f, 1.0f, 1.0f};
    particle->Rotation = TVec3f{1.0f, 1.0f, 1.0f};
    particle->VortexAngle = 4.0f;
    particle->Age = 12;

    EmitParticle(particle);

    EXPECT_TRUE(particle->Alive);
    EXPECT_EQ(particle->Age, 0);
    EXPECT_VEC3_NEAR(particle->Origin, 1.0f, 2.0f, 3.0f, 0.0);
    EXPECT_VEC3_NEAR(particle->Position, 1.0f, 2.0f, 3.0f, 0.0);
    EXPECT_VEC3_NEAR(particle->Axis, 0.0f, 0.0f, 1.0f, 1e-7);
    EXPECT_VEC3_NEAR(particle->Size, 0.75f, 0.75f, 0.75f, 0.0);
    EXPECT_VEC3_NEAR(particle->Spin, 0.1f, 0.2f, 0.3f, 0.0);
    EXPECT_VEC3_NEAR(particle->Force, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(particle->Acceleration, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(particle->Rotation, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_EQ(particle->VortexAngle, 0.0f);
    EXPECT_EQ(particle->VortexRate, 0.25f);
    EXPECT_NEAR(Length(particle->Velocity), Power, 1e-6);
    EXPECT_TRUE(tsxhost::IsVisible(particle->Node));
    const tsxhost::Placement placed = tsxhost::PlacementOf(particle->Node);
    EXPECT_VEC3_NEAR(placed.location, 1.0f, 2.0f, 3.0f, 0.0);
    EXPECT_VEC3_NEAR(placed.size, 0.75f, 0.75f, 0.75f, 1e-6);
    EXPECT_VEC3_NEAR(placed.rotation, 0.0f, 0.0f, 0.0f, 0.0);
}

// At the top of both knobs the spread 1 - (0.99 + 0.01) of the two single
// values is about -9.3e-9: tiny, but not rounded away.
TEST_F(EmitTest, FocusAtTheTopOfBothKnobsLeavesAlongTheAxis)
{
    Settings.Focus = 0.99f;
    Settings.FineFocus = 0.01f;
    ReferenceRandom reference;
    // The coin gets its own statement because C++ leaves the evaluation order of function
    // arguments open; drawing both inside the call could swap them.
    const uint32_t coinY = reference.NextInt(2);
    const double aboutY = TurnAngle(coinY, reference.NextFloat());
    const uint32_t coinX = reference.NextInt(2);
    const double aboutX = TurnAngle(coinX, reference.NextFloat());
    // A spread rounded to zero would make both the angles and the tolerances below zero, and the
    // comparison would then prove nothing.
    ASSERT_GT(std::abs(aboutY), 1e-10);

    EmitParticle(particle);
    // The tolerance is a thousandth of the angle itself, so a direction exactly along the axis
    // fails. The cosine of the first turn is left out of y because it is 1 to within rounding.
    EXPECT_NEAR(particle->Velocity.x / Power, std::sin(aboutY), 1e-3 * std::abs(aboutY));
    EXPECT_NEAR(particle->Velocity.y / Power, -std::sin(aboutX), 1e-3 * std::abs(aboutX));

    for (int birth = 0; birth < 50; ++birth) {
        EmitParticle(particle);
        // The largest possible turn is pi * 9.3e-9, about 2.9e-8, just under this bound.
        EXPECT_LT(std::abs(TurnAboutY(particle->Velocity)), 3e-8);
        EXPECT_LT(std::abs(TurnAboutX(particle->Velocity)), 3e-8);
        EXPECT_NEAR(Length(particle->Velocity), Power, 1e-6);
    }
}

TEST_F(EmitTest, EmitterTurnedToWorldYSpreadsInTheYZPlane)
{
    // By the right-hand rule a turn of -pi/2 about x carries (0, 0, 1) to (0, 1, 0). The turn
    // about world y then leaves the direction alone, and only the turn about x spreads it, within
    // the y-z plane.
    TVec3f turned{-static_cast<float>(std::numbers::pi / 2), 0.0f, 0.0f};
    tsxGNodeSetRotation(Emitter, &turned);
    double widest = 0.0;
    for (int birth = 0; birth < 30; ++birth) {
        EmitParticle(particle);
        EXPECT_VEC3_NEAR(particle->Axis, 0.0f, 1.0f, 0.0f, 1e-6);
        EXPECT_NEAR(particle->Velocity.x, 0.0f, 1e-6);
        widest = std::max(widest, std::abs(double{particle->Velocity.z}));
    }
    // Guards against a birth that does not spread at all, which would pass the checks in the loop.
    EXPECT_GT(widest, 0.1 * Power);
}

// The vortex jitter knob is held for the panel only: no birth reads it.
TEST_F(EmitTest, VortexJitterChangesNothing)
{
    Settings.Vortex = 0.25f;
    // Spin jitter is on so that the spin depends on the draws too; an additional draw for the
    // vortex would shift the spin, the velocity or the final state.
    Settings.SpinJitter = 1.0f;
    Settings.Spin = TVec3f{1.0f, 1.0f, 1.0f};
    struct Birth {
        TVec3f velocity, spin;
        float vortexRate;
        uint32_t randomState;
    };
    Birth births[2];
    const float jitters[2] = {0.0f, 5.0f};
    for (int k = 0; k < 2; ++k) {
        // Both births start from the same state, which leaves the knob as their only difference.
        SetRandomStateForTesting(4242u);
        Settings.VortexJitter = jitters[k];
        EmitParticle(particle);
        births[k] = {particle->Velocity, particle->Spin, particle->VortexRate, RandomStateForTesting()};
    }
    EXPECT_VEC3_NEAR(births[1].velocity, births[0].velocity.x, births[0].velocity.y, births[0].velocity.z, 0.0);
    EXPECT_VEC3_NEAR(births[1].spin, births[0].spin.x, births[0].spin.y, births[0].spin.z, 0.0);
    EXPECT_EQ(births[1].vortexRate, 0.25f);
    EXPECT_EQ(births[1].randomState, births[0].randomState);
}

struct SpinCase {
    const char* name;
    float jitter;
    int draws; // per birth
};

class SpinJitterTest : public EmitTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinJitterTest, SpinIsJitteredOnlyWhenAsked)
{
    const SpinCase& c = GetParam();
    Settings.Spin = TVec3f{1.0f, 2.0f, 3.0f};
    Settings.SpinJitter = c.jitter;
    SetRandomStateForTesting(99u);
    ReferenceRandom reference(99u);
    TVec3f expected = Settings.Spin;
    if (c.jitter != 0.0f) {
        // Jitter scales a component by a - b instead of adding to it: with jitter 1.5 the factor
        // lies between -1.5 and 1.5, so a spin of 2 ends between -3 and 3. The spin values match
        // only if the components draw in the order x, y, z.
        float* component[] = {&expected.x, &expected.y, &expected.z};
        for (float* v : component) {
            const float a = reference.NextFloat() * c.jitter;
            const float b = reference.NextFloat() * c.jitter;
            *v *= a - b;
        }
    }
    // The direction's two coins and two draws, which come after those for the spin.
    reference.Skip(4);

    EmitParticle(particle);

    EXPECT_VEC3_NEAR(particle->Spin, expected.x, expected.y, expected.z, 1e-6);
    EXPECT_EQ(RandomStateForTesting(), reference.State());
    // Counts from the seed again, so the number in the table is checked apart from the branch
    // above.
    ReferenceRandom counted(99u);
    counted.Skip(c.draws);
    EXPECT_EQ(RandomStateForTesting(), counted.State());
}

// Without jitter only the direction's 4 draws remain; with it, two for each of three components
// make 4 + 6 = 10.
INSTANTIATE_TEST_SUITE_P(Jitters, SpinJitterTest,
                         ::testing::Values(SpinCase{"None", 0.0f, 4}, SpinCase{"Some", 1.5f, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
