/*
 * Checks the two ways of making the particle pool fit Settings. ResetPool starts over with dead,
 * hidden particles, while RebuildPool adapts the running pool and carries over the flight of the
 * particles it keeps or replaces. A test fills in Settings, makes the call, and compares
 * ParticleList, Emitter and MetaballGroup with what the host reports about the nodes. Pointers,
 * handles and values needed for a before-and-after comparison have to be recorded before the
 * second call, because that call may free what they came from.
 */
#include "EngineFixture.h"
#include "Particle.h"
#include "ParticleCore.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Used for Settings.Size and for the reference shapes alike; the geometry keys can only match if
// both use the same number.
constexpr float ParticleSize = 0.5f;

// Sets what the tests have in common but builds no pool: family and count are left to each test,
// which then calls ResetPool itself.
class PoolTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Settings.Size = ParticleSize;
        Settings.Mass = 3.0f;
        Settings.LifeSpan = 50;
        Settings.Power = 0.1f;
        Settings.Focus = 0.5f;
    }

    // Null if the particle is not a TGNodeParticle; an index past the end throws.
    static TGNodeParticle* At(std::size_t i) { return dynamic_cast<TGNodeParticle*>(ParticleList->at(i)); }

    // Returns a copy, so the old addresses survive a change of the list. After a rebuild they may
    // point to freed particles and are good for comparison only.
    static std::vector<TParticleBase*> Pointers() { return *ParticleList; }

    // Handles taken before a rebuild let a test ask the host afterwards whether the old nodes are
    // gone.
    static std::vector<tsxGNODE> Nodes()
    {
        std::vector<tsxGNODE> nodes;
        for (std::size_t i = 0; i < ParticleList->size(); ++i)
            nodes.push_back(At(i)->Node);
        return nodes;
    }

    // A pool in mid-flight: the first `alive` particles born and stepped twice.
    static void BuildRunningPool(int family, int count, int alive)
    {
        // Needs alive <= count, as at() throws beyond the end. Two steps are well within the life
        // span of 50, so the emitted particles are still in flight and the others have never been
        // born.
        Settings.Family = family;
        Settings.MaxCount = count;
        ResetPool();
        for (int i = 0; i < alive; ++i) {
            TParticleBase* p = ParticleList->at(i);
            EmitParticle(p);
            p->Step();
            p->Step();
        }
    }
};

// Looks at the engine's position and at the host's placement, since the two are stored separately.
// The ASSERT leaves only this helper on a null pointer; the calling test goes on.
void ExpectDeadAtOrigin(const TGNodeParticle* p, int family)
{
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind, family);
    EXPECT_FALSE(p->Alive);
    EXPECT_VEC3_NEAR(p->Position, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).location, 0.0f, 0.0f, 0.0f, 0.0);
}

// The reference is a function rather than a finished object because the parameters exist before
// SetUp resets the scene; the shape has to be made inside the running test.
struct FamilyCase {
    const char* name;
    int family;
    std::function<tsxSOBJ()> reference; // an object of the geometry the family must give
};

class FamilyTest : public PoolTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyTest, ResetPoolBuildsDeadHiddenParticlesOfTheFamilyShape)
{
    const FamilyCase& c = GetParam();
    // Unlike any reference shape in segments and radius, and set for every family, so a family
    // that wrongly took the custom source would show a different geometry key.
    const tsxSOBJ custom = tsxCreateSphere(12, 10, 2.0f);
    tsxSceneAddObject(custom, 1);
    Settings.CustomSource = custom;
    Settings.Family = c.family;
    Settings.MaxCount = 2;
    ResetPool();

    ASSERT_EQ(ParticleList->size(), 2u);
    // Only the chosen side of the conditional runs. The Custom case has an empty function as its
    // reference, and calling that would throw.
    const std::uint64_t expectedGeometry = tsxhost::GeometryKey(IsFamily(c.family, ParticleFamily::Custom) ? custom : c.reference());
    for (std::size_t i = 0; i < 2; ++i) {
        auto* p = dynamic_cast<TPolyParticle*>(ParticleList->at(i));
        ASSERT_NE(p, nullptr);
        ExpectDeadAtOrigin(p, c.family);
        EXPECT_EQ(p->Mass, 3.0);
        EXPECT_EQ(p->LifeSpan, 50);
        EXPECT_VEC3_NEAR(p->Size, ParticleSize, ParticleSize, ParticleSize, 0.0);
        // A custom particle has the source's geometry but must be an object of its own, not the
        // user's.
        EXPECT_NE(p->Node, custom);
        EXPECT_EQ(tsxhost::KindOf(p->Node), tsxhost::Kind::Polyhedron);
        EXPECT_TRUE(tsxhost::InScene(p->Node));
        EXPECT_FALSE(tsxhost::IsVisible(p->Node));
        // The size in the scene is the setting's even where the shape was made with other
        // measures, such as the custom sphere of radius 2.
        EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).size, ParticleSize, ParticleSize, ParticleSize, 1e-6);
        EXPECT_EQ(tsxhost::GeometryKey(p->Node), expectedGeometry);
    }
}

tsxSOBJ SizedCube()
{
    return tsxCreateCube(1, ParticleSize, ParticleSize, ParticleSize);
}

// Pyramids and the unknown code 9 are expected to have the cube's geometry as well.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyTest,
    ::testing::Values(FamilyCase{"Planes", FamilyCode(ParticleFamily::Planes), [] { return tsxCreatePlane(1, 1); }},
                      FamilyCase{"Pyramids", FamilyCode(ParticleFamily::Pyramids), SizedCube}, FamilyCase{"Cubes", FamilyCode(ParticleFamily::Cubes), SizedCube},
                      FamilyCase{"Spheres", FamilyCode(ParticleFamily::Spheres), [] { return tsxCreateSphere(6, 4, ParticleSize); }},
                      FamilyCase{"Custom", FamilyCode(ParticleFamily::Custom), nullptr}, FamilyCase{"Unknown", 9, SizedCube}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolTest, MetaballParticlesArePrimitivesOfTheGroup)
{
    Settings.Family = FamilyCode(ParticleFamily::Metaballs);
    Settings.MaxCount = 3;
    ResetPool();
    ASSERT_NE(MetaballGroup, 0u);
    EXPECT_EQ(tsxhost::KindOf(MetaballGroup), tsxhost::Kind::MetaballGroup);
    EXPECT_TRUE(tsxhost::InScene(MetaballGroup));
    ASSERT_EQ(ParticleList->size(), 3u);
    const std::vector<tsxHANDLE> primitives = tsxhost::PrimitivesOf(MetaballGroup);
    // An exact count also rules out primitives in the group that belong to no particle.
    EXPECT_EQ(primitives.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* p = dynamic_cast<TMetaballParticle*>(ParticleList->at(i));
        ASSERT_NE(p, nullptr);
        // Metaball particles carry kind 0.
        ExpectDeadAtOrigin(p, 0);
        EXPECT_EQ(p->Group, MetaballGroup);
        EXPECT_EQ(tsxhost::KindOf(p->Node), tsxhost::Kind::MetaballPrimitive);
        EXPECT_EQ(tsxhost::GroupOf(p->Node), MetaballGroup);
        EXPECT_VEC3_NEAR(tsxhost::PlacementOf(p->Node).size, ParticleSize, ParticleSize, ParticleSize, 1e-6);
    }
}

TEST_F(PoolTest, EmitterIsCreatedOnceAndStaysWhereTheUserPutIt)
{
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    Settings.MaxCount = 4;
    ResetPool();
    const tsxSOBJ emitter = Emitter;
    ASSERT_NE(emitter, 0u);
    EXPECT_TRUE(tsxhost::InScene(emitter));
    EXPECT_EQ(tsxhost::GeometryKey(emitter), tsxhost::GeometryKey(tsxCreatePlane(1, 1)));
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(emitter).size, 1.0f, 1.0f, 1.0f, 1e-6);
    const std::vector<tsxGNODE> firstNodes = Nodes();

    // Moves the emitter away from the origin, so that a reset which recreated it or put it back
    // would be noticed.
    TVec3f moved{3.0f, 0.0f, 1.0f};
    tsxGNodeSetLocation(emitter, &moved);
    ResetPool();

    EXPECT_EQ(Emitter, emitter);
    EXPECT_VEC3_NEAR(tsxhost::PlacementOf(emitter).location, 3.0f, 0.0f, 1.0f, 0.0);
    ASSERT_EQ(ParticleList->size(), 4u);
    for (tsxGNODE node : firstNodes)
        EXPECT_FALSE(tsxhost::IsLive(node));
    // The new particles lie at the origin although the emitter is now at (3, 0, 1): a particle
    // takes the emitter's place at birth, not when the pool is built.
    for (std::size_t i = 0; i < 4; ++i)
        ExpectDeadAtOrigin(At(i), 3);
}

class EmptyPoolTest : public PoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(EmptyPoolTest, NoPositiveCountGivesAnEmptyPool)
{
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    // Starts with three particles so that there is something to clear away. The pool is filled
    // again further down, because RebuildPool has to empty it on its own.
    Settings.MaxCount = 3;
    ResetPool();
    Settings.MaxCount = GetParam();
    ResetPool();
    EXPECT_TRUE(ParticleList->empty());
    Settings.MaxCount = 3;
    ResetPool();
    Settings.MaxCount = GetParam();
    RebuildPool();
    EXPECT_TRUE(ParticleList->empty());
    // Shows that the particles' nodes left the host too, not just the list.
    EXPECT_EQ(tsxhost::ObjectCount(), 1u); // the emitter
}

INSTANTIATE_TEST_SUITE_P(Counts, EmptyPoolTest, ::testing::Values(0, -5));

TEST_F(PoolTest, ResetPoolReplacesTheMetaballGroupOnlyForMetaballs)
{
    Settings.Family = FamilyCode(ParticleFamily::Metaballs);
    Settings.MaxCount = 2;
    ResetPool();
    const tsxSOBJ first = MetaballGroup;
    ResetPool();
    const tsxSOBJ second = MetaballGroup;
    EXPECT_NE(second, first);
    EXPECT_FALSE(tsxhost::IsLive(first));
    EXPECT_TRUE(tsxhost::IsLive(second));

    // Another family leaves the group as it is: still the same handle, and still live.
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    ResetPool();
    EXPECT_EQ(MetaballGroup, second);
    EXPECT_TRUE(tsxhost::IsLive(second));
}

// The flight state by value, so it outlasts the particle it was copied from.
struct Snapshot {
    TVec3f position, velocity, origin;
    int age;
    bool alive;
};

std::vector<Snapshot> TakeSnapshots()
{
    std::vector<Snapshot> shots;
    for (const TParticleBase* p : *ParticleList)
        shots.push_back({p->Position, p->Velocity, p->Origin, p->Age, p->Alive});
    return shots;
}

// The tolerance of zero demands an unrounded copy: a rebuild hands the flight over and does not
// compute it anew.
void ExpectSameFlight(const TParticleBase* p, const Snapshot& s)
{
    EXPECT_VEC3_NEAR(p->Position, s.position.x, s.position.y, s.position.z, 0.0);
    EXPECT_VEC3_NEAR(p->Velocity, s.velocity.x, s.velocity.y, s.velocity.z, 0.0);
    EXPECT_VEC3_NEAR(p->Origin, s.origin.x, s.origin.y, s.origin.z, 0.0);
    EXPECT_EQ(p->Age, s.age);
    EXPECT_EQ(p->Alive, s.alive);
}

TEST_F(PoolTest, RebuildIntoAnotherFamilyKeepsTheParticlesInFlight)
{
    // Five particles in flight and five unborn show that both kinds come through the change.
    BuildRunningPool(FamilyCode(ParticleFamily::Cubes), 10, 5);
    const std::vector<Snapshot> before = TakeSnapshots();
    const std::vector<tsxGNODE> cubes = Nodes();

    Settings.Family = FamilyCode(ParticleFamily::Spheres);
    RebuildPool();

    ASSERT_EQ(ParticleList->size(), 10u);
    const std::uint64_t sphere = tsxhost::GeometryKey(tsxCreateSphere(6, 4, ParticleSize));
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto* p = dynamic_cast<TPolyParticle*>(ParticleList->at(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Kind, 4);
        EXPECT_EQ(tsxhost::GeometryKey(p->Node), sphere);
        ExpectSameFlight(p, before[i]);
        // Visibility has to follow Alive onto the new nodes: the first five are shown, the rest
        // stay hidden.
        EXPECT_EQ(tsxhost::IsVisible(p->Node), i < 5);
        EXPECT_FALSE(tsxhost::IsLive(cubes[i]));
    }
}

TEST_F(PoolTest, RebuildSmallerFreesTheTailAndKeepsTheRest)
{
    BuildRunningPool(FamilyCode(ParticleFamily::Cubes), 10, 5);
    const std::vector<TParticleBase*> before = Pointers();
    const std::vector<tsxGNODE> nodes = Nodes();

    Settings.MaxCount = 6;
    RebuildPool();

    ASSERT_EQ(ParticleList->size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // With the family unchanged the particles are the very same objects, not copies, and they
        // keep their nodes.
        EXPECT_EQ(ParticleList->at(i), before[i]);
        EXPECT_TRUE(tsxhost::IsLive(nodes[i]));
    }
    for (std::size_t i = 6; i < 10; ++i)
        EXPECT_FALSE(tsxhost::IsLive(nodes[i]));
}

TEST_F(PoolTest, RebuildLargerAddsDeadParticlesAtTheEnd)
{
    BuildRunningPool(FamilyCode(ParticleFamily::Cubes), 6, 3);
    const std::vector<TParticleBase*> before = Pointers();

    Settings.MaxCount = 10;
    RebuildPool();

    ASSERT_EQ(ParticleList->size(), 10u);
    // The old particles keep their places at the front, so an index means the same particle before
    // and after.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ParticleList->at(i), before[i]);
    for (std::size_t i = 6; i < 10; ++i) {
        ExpectDeadAtOrigin(At(i), 3);
        EXPECT_FALSE(tsxhost::IsVisible(At(i)->Node));
    }
}

// Replacing the group must not leave any particle on a primitive of the
// deleted group: every metaball particle moves to the new group.
TEST_F(PoolTest, RebuildMetaballsMovesEveryParticleIntoTheNewGroup)
{
    BuildRunningPool(FamilyCode(ParticleFamily::Metaballs), 4, 2);
    const tsxSOBJ oldGroup = MetaballGroup;
    // Taken before the rebuild, which replaces these particles; afterwards the old pointers must
    // not be followed.
    const std::vector<Snapshot> before = TakeSnapshots();
    const std::vector<TParticleBase*> oldParticles = Pointers();

    RebuildPool();

    ASSERT_NE(MetaballGroup, oldGroup);
    EXPECT_FALSE(tsxhost::IsLive(oldGroup));
    ASSERT_EQ(ParticleList->size(), 4u);
    EXPECT_EQ(tsxhost::PrimitivesOf(MetaballGroup).size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* p = dynamic_cast<TMetaballParticle*>(ParticleList->at(i));
        ASSERT_NE(p, nullptr);
        // A replacement made after its predecessor was freed could land on the same address, so
        // this check also counts on the old particle still existing when the new one is made.
        EXPECT_NE(ParticleList->at(i), oldParticles[i]);
        EXPECT_EQ(p->Group, MetaballGroup);
        EXPECT_TRUE(tsxhost::IsLive(p->Node));
        EXPECT_EQ(tsxhost::GroupOf(p->Node), MetaballGroup);
        ExpectSameFlight(p, before[i]);
    }
}

TEST_F(PoolTest, RebuildFromCubesIntoMetaballsCreatesTheGroup)
{
    BuildRunningPool(FamilyCode(ParticleFamily::Cubes), 3, 1);
    // A cube pool makes no group, so the one found after the rebuild is the rebuild's own work.
    ASSERT_EQ(MetaballGroup, 0u);
    Settings.Family = FamilyCode(ParticleFamily::Metaballs);
    RebuildPool();
    ASSERT_NE(MetaballGroup, 0u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* p = dynamic_cast<TMetaballParticle*>(ParticleList->at(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(tsxhost::GroupOf(p->Node), MetaballGroup);
        // Only the first particle was emitted, and the change of family neither kills it nor wakes
        // the others.
        EXPECT_EQ(p->Alive, i == 0);
    }
}

} // namespace
