/*
 * Checks how ShatterSelection turns the faces of the selected polyhedron into flying slabs, runs
 * the frame loop and puts the scene back. The slabs are gone once the call returns, so tests
 * inspect them from the LoopDriver::BetweenFrames callback and check the restored scene
 * afterwards. Expected velocities come from replaying the random draws with the fixture's seed.
 * Further tests cover a host failure at successive calls, a face that yields no slab, and
 * selections that must leave the pool and scene untouched.
 */
#include "LoopTestSupport.h"

#include "Decimate.h"
#include "Shatter.h"

#include <cmath>
#include <string>

namespace {

// Each slab's velocity as the shatter gives it: its own drift, or with a
// chance of 70 in 100 the velocity of the face before it.
std::vector<TVec3f> ExpectedStartVelocities(uint32_t seed, int faces)
{
    // Each face uses three floats and then one integer, in that order; any other order would put
    // the replay out of step from there on.
    ReferenceRandom random{seed};
    std::vector<TVec3f> velocities;
    for (int i = 0; i < faces; ++i) {
        const float r1 = random.NextFloat(), r2 = random.NextFloat(), r3 = random.NextFloat();
        TVec3f v{r1 * 0.03f, r2 * 0.03f, r3 * 0.03f};
        // The draw stands before the test of i, so face 0 uses it up too although it has no
        // predecessor. Because back() may itself be a copy, velocities chain: if faces 1 and 2
        // both draw below 70, both fly with face 0's drift.
        if (random.NextInt(100) < 70 && i > 0)
            v = velocities.back();
        velocities.push_back(v);
    }
    return velocities;
}

class ShatterTest : public LoopTest {
protected:
    static constexpr uint32_t kSeed = 20240607u;

    void SetUp() override
    {
        LoopTest::SetUp();
        Settings.Rate = 0.0f; // only the slabs fly
        // Seeded last, after the base class has set up, so the shatter's first draw is the first
        // one ExpectedStartVelocities replays.
        SetRandomStateForTesting(kSeed);
    }

    static tsxPOLYHEDRON AddSelectedCube()
    {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 2.0f, 2.0f, 2.0f);
        tsxSceneAddObject(cube, 1);
        tsxhost::SetCurrentSelection(cube);
        return cube;
    }

    // One triangle in the xy plane, with or without a UV array.
    static tsxPOLYHEDRON AddSelectedTriangle(bool withUVs)
    {
        const tsxPOLYHEDRON poly = tsxPolyhCreate();
        // tsxCalloc zeroes the memory, so vertex 0 is already the origin and only the other two
        // corners need values.
        auto* vertices = static_cast<TVec3f*>(tsxCalloc(3, sizeof(TVec3f)));
        vertices[1] = TVec3f{1.0f, 0.0f, 0.0f};
        vertices[2] = TVec3f{0.0f, 1.0f, 0.0f};
        tsxPolyhSetVxs(poly, 3, vertices);
        if (withUVs)
            tsxPolyhSetUVArray(poly, 3, static_cast<tsxUV*>(tsxCalloc(3, sizeof(tsxUV))));
        tsxFACE* face = tsxFaceAlloc();
        face->nbrVxs = 3;
        face->vxs = static_cast<tsxFACEVX*>(tsxCalloc(3, sizeof(tsxFACEVX)));
        for (int k = 0; k < 3; ++k) {
            face->vxs[k].vertexIndex = k;
            face->vxs[k].uvIndex = withUVs ? k : 0;
        }
        auto** faces = static_cast<tsxFACE**>(tsxCalloc(1, sizeof(tsxFACE*)));
        faces[0] = face;
        tsxPolyhSetFaces(poly, 1, faces);
        tsxPolyhInitializeMaterials(poly);
        tsxSceneAddObject(poly, 1);
        tsxhost::SetCurrentSelection(poly);
        return poly;
    }
};

TEST_F(ShatterTest, CubeBurstsIntoSixSlabsAndComesBack)
{
    const tsxPOLYHEDRON cube = AddSelectedCube();
    const std::size_t objectsBefore = tsxhost::ObjectCount();
    const std::vector<TVec3f> start = ExpectedStartVelocities(kSeed, 6);
    std::vector<tsxHANDLE> slabs;
    // Runs between frames, while the slabs still exist; their handles are kept so that their
    // deletion can be checked after the call.
    LoopDriver::BetweenFrames = [&](int frame) {
        if (frame != 1)
            return;
        // A failed ASSERT leaves only this lambda, not the test, which is why the number of
        // collected slabs is asserted again after the shatter.
        ASSERT_EQ(ParticleList->size(), 6u);
        EXPECT_FALSE(tsxhost::IsVisible(cube));
        TVec3f originSum{};
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("face " + std::to_string(i));
            const TGNodeParticle* slab = Particle(i);
            slabs.push_back(slab->Node);
            EXPECT_EQ(tsxhost::KindOf(slab->Node), tsxhost::Kind::Polyhedron);
            EXPECT_TRUE(tsxhost::InScene(slab->Node));
            EXPECT_TRUE(tsxhost::IsVisible(slab->Node));
            // Alive from the start: one step taken from the face, where the
            // downward push of 0.1 has acted on a mass of 1.
            EXPECT_TRUE(slab->Alive);
            EXPECT_EQ(slab->Age, 1);
            // The expected start velocity plus one frame of the downward push: a start z of 0.02
            // becomes -0.08.
            const TVec3f v{start[i].x, start[i].y, start[i].z - 0.1f};
            EXPECT_VECTOR_NEAR(slab->Velocity, v, 1e-6);
            const TVec3f moved{slab->Origin.x + v.x, slab->Origin.y + v.y, slab->Origin.z + v.z};
            EXPECT_VECTOR_NEAR(slab->Position, moved, 1e-6);
            // The cube has edges of 2 around the origin, so the centre of each face lies at
            // distance 1.
            EXPECT_NEAR(std::hypot(slab->Origin.x, slab->Origin.y, slab->Origin.z), 1.0, 1e-5);
            originSum = TVec3f{originSum.x + slab->Origin.x, originSum.y + slab->Origin.y,
                               originSum.z + slab->Origin.z};
        }
        // Opposite face centres cancel out; a face used twice in place of another would leave a
        // remainder.
        EXPECT_VECTOR_NEAR(originSum, ZeroVector, 1e-5); // one slab per face of the cube
        // With the selection emptied here, finding the cube selected at the end proves that the
        // shatter remembered it and selected it again.
        tsxhost::SetCurrentSelection(0); // the user clicks elsewhere meanwhile
    };
    ShatterSelection();
    EXPECT_EQ(LoopDriver::FramesDone, 1);
    ASSERT_EQ(slabs.size(), 6u);
    EXPECT_TRUE(ParticleList->empty());
    for (tsxHANDLE slab : slabs)
        EXPECT_FALSE(tsxhost::IsLive(slab));
    EXPECT_TRUE(tsxhost::IsVisible(cube));
    EXPECT_EQ(tsxGetCurrentSelection(), cube);
    EXPECT_EQ(tsxhost::ObjectCount(), objectsBefore);
    EXPECT_EQ(LoopDriver::SimpleTexts,
              (std::vector<std::string>{"Face: 0", "Face: 1", "Face: 2", "Face: 3", "Face: 4", "Face: 5"}));
}

TEST_F(ShatterTest, ReplacesThePool)
{
    Settings.MaxCount = 3;
    ResetPool();
    std::vector<tsxHANDLE> poolNodes;
    // The handles must be saved now, since the shatter empties the list they are read from.
    for (std::size_t i = 0; i < 3; ++i)
        poolNodes.push_back(Particle(i)->Node);
    AddSelectedCube();
    ShatterSelection();
    for (tsxHANDLE node : poolNodes)
        EXPECT_FALSE(tsxhost::IsLive(node));
    EXPECT_TRUE(ParticleList->empty());
}

// A face that fails to become a slab ends the shatter there: the slabs made
// for the faces before it stay in the pool and in the scene, no preview runs
// and the object stays visible. Tried with a failure at every host call.
TEST_F(ShatterTest, AFailingFaceLeavesTheEarlierSlabsAndRunsNoPreview)
{
    int failures = 0, failuresAfterASlab = 0;
    // The failure point moves one host call further each round, over a freshly built scene. Once
    // it lies beyond the last call the shatter makes, the run completes and the round is skipped.
    for (std::uint64_t failing = 1; failing <= 400; ++failing) {
        SCOPED_TRACE("failing call " + std::to_string(failing));
        tsxhost::ResetScene();
        ResetEngineForTesting();
        LoopDriver::Reset();
        LoopDriver::Install();
        // Built before the failure is armed, so that the failure hits the shatter and not the
        // setup.
        const tsxPOLYHEDRON cube = AddSelectedCube();
        tsxhost::FailAtCall(failing);
        try {
            ShatterSelection();
            tsxhost::FailAtCall(0);
            continue;
        } catch (const EFaceToSolid& e) {
            // Disarmed first, because the checks below call the host as well.
            tsxhost::FailAtCall(0);
            // A refused face count reads as an index out of range.
            const std::string message = e.what();
            EXPECT_TRUE(message == "FaceToSolid failed." || message == "FaceToSolid: Bad paramters") << message;
        }
        ++failures;
        EXPECT_EQ(LoopDriver::FramesDone, 0);
        EXPECT_FALSE(Running);
        EXPECT_TRUE(tsxhost::IsVisible(cube));
        ASSERT_NE(ParticleList, nullptr);
        for (std::size_t i = 0; i < ParticleList->size(); ++i) {
            EXPECT_TRUE(tsxhost::InScene(Particle(i)->Node)) << "slab " << i;
        }
        failuresAfterASlab += ParticleList->empty() ? 0 : 1;
    }
    // At least one failure must come after a slab was made; otherwise the checks on earlier slabs
    // would have looped over empty pools and proved nothing.
    EXPECT_GE(failuresAfterASlab, 1);
    EXPECT_GE(failures, failuresAfterASlab);
}

struct TriangleCase {
    bool withUVs;
    std::size_t slabs;
};

class ShatterFaceTest : public ShatterTest, public ::testing::WithParamInterface<TriangleCase> {};

// A face that gives no slab gets no particle; the run goes on all the same.
TEST_P(ShatterFaceTest, OnlyFacesThatGiveASlabFly)
{
    const tsxPOLYHEDRON triangle = AddSelectedTriangle(GetParam().withUVs);
    // 99 matches neither expected count, so the test also fails if no frame runs and the callback
    // is never called.
    std::size_t during = 99;
    LoopDriver::BetweenFrames = [&](int) { during = ParticleList->size(); };
    ShatterSelection();
    EXPECT_EQ(during, GetParam().slabs);
    // The progress text appears for the face even when it gives no slab.
    EXPECT_EQ(LoopDriver::SimpleTexts, (std::vector<std::string>{"Face: 0"}));
    EXPECT_TRUE(tsxhost::IsVisible(triangle));
    EXPECT_EQ(tsxGetCurrentSelection(), triangle);
}

INSTANTIATE_TEST_SUITE_P(Uvs, ShatterFaceTest,
                         ::testing::Values(TriangleCase{true, 1}, TriangleCase{false, 0}));

// Two ways to have no polyhedron: an empty selection, where the handle stays 0, and a selected
// object of another kind.
enum class Selection { Nothing, MetaballGroup };

class ShatterRefusalTest : public ShatterTest, public ::testing::WithParamInterface<Selection> {};

TEST_P(ShatterRefusalTest, WithoutASelectedPolyhedronNothingChanges)
{
    Settings.MaxCount = 3;
    ResetPool();
    tsxMETABALL group = 0;
    if (GetParam() == Selection::MetaballGroup) {
        tsxMetaballCreate(&group);
        tsxSceneAddObject(group, 1);
    }
    tsxhost::SetCurrentSelection(group);
    // A copy of the list, not a reference, so that a pool rebuilt or emptied in place would still
    // differ from it.
    const TParticleList poolBefore = *ParticleList;
    const std::vector<tsxHANDLE> objectsBefore = tsxhost::Objects();
    ShatterSelection();
    EXPECT_EQ(*ParticleList, poolBefore);
    EXPECT_EQ(tsxhost::Objects(), objectsBefore);
    EXPECT_EQ(LoopDriver::FramesDone, 0);
    EXPECT_FALSE(Running);
    EXPECT_TRUE(LoopDriver::SimpleTexts.empty());
    if (group != 0) {
        EXPECT_TRUE(tsxhost::IsVisible(group));
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, ShatterRefusalTest,
                         ::testing::Values(Selection::Nothing, Selection::MetaballGroup));

} // namespace
