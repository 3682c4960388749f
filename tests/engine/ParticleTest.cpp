/*
 * Drives single particles through their whole life (spawn, step, kill, assign, free) and checks
 * the particle's fields as well as the host node that shows it. Spawn copies Origin to Position
 * and shows the node, Step moves and ages the particle, and Kill, or a step past LifeSpan, hides
 * the node and puts it back at Origin. Most expectations use a tolerance of zero, so a change in
 * the order or precision of the arithmetic can fail them. The node checks read the simulated host
 * through tsxhost rather than the particle's own idea of where it is.
 */
#include "EngineFixture.h"
#include "Particle.h"

#include <memory>

namespace {

class ParticleTest : public EngineTest {
protected:
    // A cube particle as the pool makes them, in the scene and dead.
    std::unique_ptr<TPolyParticle> MakeCubeParticle()
    {
        // The particle owns the node it is given here: freeing the particle deletes it, so a test
        // has nothing to clean up itself.
        auto p = std::make_unique<TPolyParticle>();
        p->Node = tsxCreateCube(1, 1.0f, 1.0f, 1.0f);
        tsxSceneAddObject(p->Node, 1);
        p->Kill();
        return p;
    }
};

struct MassCase {
    double mass;
    TVec3f velocity; // after one step from rest
};

// Each row starts from rest with force (2, 0, 0) and acceleration (0, 0, 1). Mass 2 gives 2 / 2 =
// 1 along x and mass 0.5 gives 4, while z stays 1 whatever the mass. Mass 0 must not divide at
// all: the force then counts in full, giving 2.
class StepMassTest : public ParticleTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(StepMassTest, ForceIsDividedByMassAccelerationIsNot)
{
    // Step is called without a Spawn before it, so Position is set directly instead of coming from
    // Origin.
    TParticleBase p;
    p.Mass = GetParam().mass;
    p.Force = TVec3f{2.0f, 0.0f, 0.0f};
    p.Acceleration = TVec3f{0.0f, 0.0f, 1.0f};
    p.Position = TVec3f{10.0f, 20.0f, 30.0f};
    // Long enough that neither of the two steps is the one that kills.
    p.LifeSpan = 10;
    p.Step();
    const TVec3f v = GetParam().velocity;
    EXPECT_VEC3_NEAR(p.Velocity, v.x, v.y, v.z, 0.0);
    // The step updates the velocity first and moves by the new value; moving by the old one would
    // leave the particle at its start here.
    EXPECT_VEC3_NEAR(p.Position, 10.0f + v.x, 20.0f + v.y, 30.0f + v.z, 0.0);
    EXPECT_VEC3_NEAR(p.Force, 2.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(p.Acceleration, 0.0f, 0.0f, 1.0f, 0.0);

    // Force and Acceleration persist, so whoever sets them must also clear them. The second step
    // raises the velocity to 2v and moves by that, which makes v + 2v = 3v in all.
    p.Step(); // not cleared in between: applied again
    EXPECT_VEC3_NEAR(p.Velocity, 2 * v.x, 2 * v.y, 2 * v.z, 0.0);
    EXPECT_VEC3_NEAR(p.Position, 10.0f + 3 * v.x, 20.0f + 3 * v.y, 30.0f + 3 * v.z, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Masses, StepMassTest,
                         ::testing::Values(MassCase{2.0, {1.0f, 0.0f, 1.0f}}, MassCase{0.0, {2.0f, 0.0f, 1.0f}},
                                           MassCase{0.5, {4.0f, 0.0f, 1.0f}}));

TEST_F(ParticleTest, StepTurnsAndAgesInSinglePrecision)
{
    TParticleBase p;
    p.LifeSpan = 5;
    p.Spin = TVec3f{0.1f, 0.2f, 0.3f};
    p.VortexRate = 0.1f;
    p.Step();
    p.Step();
    // The sums are written as float additions because a tolerance of zero leaves no room for a
    // result accumulated in double.
    EXPECT_VEC3_NEAR(p.Rotation, 0.1f + 0.1f, 0.2f + 0.2f, 0.3f + 0.3f, 0.0);
    EXPECT_EQ(p.VortexAngle, 0.1f + 0.1f);
    EXPECT_EQ(p.Age, 2);
}

class LifeSpanTest : public ParticleTest, public ::testing::WithParamInterface<int> {};

// The limit is inclusive. With a life of 3 the node is seen at x = 3, 4 and 5, and the fourth
// step, at age 4, kills. With a life of 0 the loop body is skipped and the very first step kills.
TEST_P(LifeSpanTest, TheStepPastLifeSpanKillsAndParks)
{
    const int lifeSpan = GetParam();
    auto p = MakeCubeParticle();
    p->LifeSpan = lifeSpan;
    p->Origin = TVec3f{2.0f, 3.0f, 4.0f};
    // Set before Spawn, which must leave the velocity alone; otherwise the node would not advance
    // by 1 a step below.
    p->Velocity = TVec3f{1.0f, 0.0f, 0.0f};
    p->Spawn();
    for (int step = 1; step <= lifeSpan; ++step) {
        p->Step();
        ASSERT_TRUE(p->Alive) << "step " << step;
        EXPECT_EQ(p->Age, step);
        EXPECT_TRUE(tsxhost::IsVisible(p->Node));
        EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).location, 2.0f + step, 3.0f, 4.0f, 1e-6);
    }
    p->Step();
    EXPECT_FALSE(p->Alive);
    EXPECT_EQ(p->Age, lifeSpan + 1);
    EXPECT_FALSE(tsxhost::IsVisible(p->Node));
    EXPECT_VEC3_NEAR(p->Position, 2.0f, 3.0f, 4.0f, 0.0);
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).location, 2.0f, 3.0f, 4.0f, 0.0);

    // Killing a dead particle changes nothing about its age; the count goes back to zero at the
    // next Spawn.
    p->Kill();
    EXPECT_EQ(p->Age, lifeSpan + 1);
    p->Spawn();
    EXPECT_EQ(p->Age, 0);
}

INSTANTIATE_TEST_SUITE_P(Spans, LifeSpanTest, ::testing::Values(0, 3));

TEST_F(ParticleTest, SpawnShowsTheNodeAtOriginWithItsRotation)
{
    auto p = MakeCubeParticle();
    EXPECT_FALSE(tsxhost::IsVisible(p->Node));
    p->Origin = TVec3f{1.0f, -1.0f, 0.5f};
    p->Rotation = TVec3f{0.25f, 0.0f, 0.0f};
    // A leftover age from an earlier life, which Spawn has to clear.
    p->Age = 7;
    p->Spawn();
    EXPECT_TRUE(p->Alive);
    EXPECT_EQ(p->Age, 0);
    EXPECT_VEC3_NEAR(p->Position, 1.0f, -1.0f, 0.5f, 0.0);
    EXPECT_TRUE(tsxhost::IsVisible(p->Node));
    const tsxhost::Placement placed = tsxhost::PlacementOf(p->Node);
    EXPECT_VEC3_NEAR(placed.location, 1.0f, -1.0f, 0.5f, 0.0);
    EXPECT_VEC3_NEAR(placed.rotation, 0.25f, 0.0f, 0.0f, 1e-7);
}

// An early kill, well inside the life of 10. Two steps have carried the particle from x = 2 to x =
// 4, so the return to Origin is visible, and the age stays at 2 because Kill does not count as a
// step.
TEST_F(ParticleTest, KillHidesAndParksTheNodeAtOrigin)
{
    auto p = MakeCubeParticle();
    p->Origin = TVec3f{2.0f, 3.0f, 4.0f};
    p->Velocity = TVec3f{1.0f, 0.0f, 0.0f};
    p->LifeSpan = 10;
    p->Spawn();
    p->Step();
    p->Step();
    p->Kill();
    EXPECT_FALSE(p->Alive);
    EXPECT_EQ(p->Age, 2);
    EXPECT_FALSE(tsxhost::IsVisible(p->Node));
    EXPECT_VEC3_NEAR(p->Position, 2.0f, 3.0f, 4.0f, 0.0);
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).location, 2.0f, 3.0f, 4.0f, 0.0);
}

// Assign copies the state of flight but not the identity: Kind and Node stay the receiver's own.
// The node becomes visible at once yet keeps its old location until the next Step places it.
TEST_F(ParticleTest, AssignFromALiveParticleShowsButDoesNotMoveTheNode)
{
    auto source = MakeCubeParticle();
    source->Kind = 3;
    source->Origin = TVec3f{1.0f, 2.0f, 3.0f};
    source->Mass = 2.5;
    source->Size = TVec3f{0.5f, 0.5f, 0.5f};
    source->Velocity = TVec3f{0.0f, 0.1f, 0.0f};
    source->Acceleration = TVec3f{0.0f, 0.0f, -0.001f};
    source->Force = TVec3f{0.2f, 0.0f, 0.0f};
    source->Spin = TVec3f{0.01f, 0.02f, 0.03f};
    source->Axis = TVec3f{0.0f, 0.0f, 1.0f};
    source->LifeSpan = 60;
    source->VortexRate = 0.05f;
    source->Spawn();
    source->Step();
    source->Step();

    auto receiver = MakeCubeParticle();
    // Differs from the source's 3, so a copied Kind would show.
    receiver->Kind = 4;
    const tsxGNODE ownNode = receiver->Node;
    receiver->Assign(source.get());

    EXPECT_EQ(receiver->Kind, 4);
    EXPECT_EQ(receiver->Node, ownNode);
    EXPECT_TRUE(receiver->Alive);
    EXPECT_EQ(receiver->Age, 2);
    EXPECT_EQ(receiver->LifeSpan, 60);
    EXPECT_EQ(receiver->Mass, 2.5);
    EXPECT_EQ(receiver->VortexAngle, source->VortexAngle);
    EXPECT_EQ(receiver->VortexRate, 0.05f);
    // Pointers to members let one loop check all nine vectors. A vector field added to the
    // particle is not covered until it is listed here.
    const TVec3f TParticleBase::*vectors[] = {&TParticleBase::Origin,   &TParticleBase::Size,
                                              &TParticleBase::Position, &TParticleBase::Rotation,
                                              &TParticleBase::Velocity, &TParticleBase::Acceleration,
                                              &TParticleBase::Force,    &TParticleBase::Spin,
                                              &TParticleBase::Axis};
    for (auto field : vectors) {
        const TVec3f expected = (*source).*field;
        EXPECT_VEC3_NEAR((*receiver).*field, expected.x, expected.y, expected.z, 0.0);
    }
    EXPECT_TRUE(tsxhost::IsVisible(ownNode));
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(ownNode).location, 0.0f, 0.0f, 0.0f, 0.0);

    // By x alone: force 0.2 over mass 2.5 adds 0.08 a step, so the source stood at about 1.24
    // after two steps, and this third one brings the receiver's node from 0 to about 1.48.
    receiver->Step();
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(ownNode).location, receiver->Position.x, receiver->Position.y,
                     receiver->Position.z, 0.0);
}

// The receiver is alive and shown beforehand, so the hiding must come from the source's Alive
// flag.
TEST_F(ParticleTest, AssignFromADeadParticleHidesTheNode)
{
    auto receiver = MakeCubeParticle();
    receiver->Spawn();
    auto source = MakeCubeParticle();
    receiver->Assign(source.get());
    EXPECT_FALSE(receiver->Alive);
    EXPECT_FALSE(tsxhost::IsVisible(receiver->Node));
}

TEST_F(ParticleTest, FreeingAParticleDeletesItsNode)
{
    auto p = MakeCubeParticle();
    // Copied out first, since the particle is gone when the handle is looked up again.
    const tsxGNODE node = p->Node;
    ASSERT_TRUE(tsxhost::IsLive(node));
    p.reset();
    EXPECT_FALSE(tsxhost::IsLive(node));
}

// Spawn, a normal step and the killing step each have to cope with a particle that was never given
// a node. With a life of 1 the second step, at age 2, is the one that kills.
TEST_F(ParticleTest, AParticleWithoutNodeStillSteps)
{
    TGNodeParticle p;
    p.LifeSpan = 1;
    p.Velocity = TVec3f{0.0f, 1.0f, 0.0f};
    p.Spawn();
    p.Step();
    EXPECT_VEC3_NEAR(p.Position, 0.0f, 1.0f, 0.0f, 0.0);
    p.Step();
    EXPECT_FALSE(p.Alive);
}

} // namespace
