/*
 * Checks what a SceneGatherer collects from the host's scene for drawing: which objects appear,
 * how they are grouped into batches, and the transform and colour each instance carries. Gather
 * fills a snapshot with the help of a MeshLibrary, which keeps meshes from one frame to the next
 * and drops idle ones as EndFrame is called. Both belong to the fixture, so gathers within one
 * test can reuse meshes; the scene is global to the host and is reset before and after each test.
 */
#include "SceneSnapshot.h"

#include "ViewportTestScene.h"

#include <gtest/gtest.h>

namespace {

using namespace viewport_test;

class SceneSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { tsxhost::ResetScene(); }
    void TearDown() override { tsxhost::ResetScene(); }

    // Hands out a reference, not a copy, so the tests finish reading one snapshot before they
    // gather the next. The eye matters for the order of translucent objects; tests that don't look
    // at that order use the default.
    const SceneSnapshot& Gather(QVector3D eye = {0, 0, 100}) { return gatherer.Gather(library, eye); }

    MeshLibrary library;
    SceneGatherer gatherer;
};

TEST_F(SceneSnapshotTest, OnlyVisibleObjectsInTheSceneAreGathered)
{
    struct Case {
        const char* name;
        bool addToScene;
        bool hide;
        std::size_t instances;
    } const cases[] = {
        {"shown in the scene", true, false, 1},
        {"hidden", true, true, 0},
        {"never added to the scene", false, false, 0},
    };
    for (const Case& c : cases) {
        tsxhost::ResetScene();
        // Made with the host's own call rather than AddCube, so that each case decides whether the
        // cube joins the scene.
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
        if (c.addToScene)
            tsxSceneAddObject(cube, 0);
        if (c.hide)
            tsxMNodeSetInvisible(cube);
        EXPECT_EQ(Gather().InstanceCount(), c.instances) << c.name;
    }
}

TEST_F(SceneSnapshotTest, HiddenMetaballGroupHidesItsBalls)
{
    const tsxMETABALL ball = AddBall({0, 0, 0}, kYellow);
    ASSERT_EQ(Gather().InstanceCount(), 1u);
    // Only the group is hidden and the ball's own flag stays as it was, so the gatherer has to
    // take the group's visibility into account.
    tsxMNodeSetInvisible(tsxhost::GroupOf(ball));
    EXPECT_EQ(Gather().InstanceCount(), 0u);
}

TEST_F(SceneSnapshotTest, ObjectsOfOneGeometryShareOneMeshAndOneDrawBatch)
{
    for (int i = 0; i < 50; ++i)
        AddCube(1.0f, {static_cast<float>(i), 0, 0}, TColorRGBA{static_cast<uint8_t>(i), 10, 20, 255});
    const SceneSnapshot& snapshot = Gather();
    // The cubes differ in colour and place but not in geometry, and geometry alone decides the
    // batch: fifty instances, one batch, one cached mesh.
    ASSERT_EQ(snapshot.opaque.size(), 1u);
    EXPECT_EQ(snapshot.opaque[0].instances.size(), 50u);
    EXPECT_EQ(library.CachedCount(), 1u);
    // Each keeps its own colour and place.
    EXPECT_EQ(snapshot.opaque[0].instances[7].color[0], 7);
    // The rows lie one after another, four numbers each, so rows[3] ends the first row and holds
    // the shift in x; cube 7 was placed at x = 7.
    EXPECT_FLOAT_EQ(snapshot.opaque[0].instances[7].rows[3], 7.0f);
}

// The instance transform applied to the local mesh must give the host's own
// world-space vertices, whatever the node's placement.
TEST_F(SceneSnapshotTest, InstanceTransformReproducesTheHostsWorldMesh)
{
    // Each case has three unequal sizes, so swapped axes or a wrong order of scaling and turning
    // would move the vertices. 1.5707963 is a quarter turn in radians.
    struct Case {
        const char* name;
        TVec3f location, rotation, size;
    } const cases[] = {
        {"moved", {3, -2, 1}, {0, 0, 0}, {1, 2, 3}},
        {"turned about z", {0, 0, 0}, {0, 0, 1.5707963f}, {1, 2, 3}},
        {"turned about all axes", {1, 1, 1}, {0.3f, -0.7f, 1.1f}, {1, 2, 3}},
        {"resized", {0, 5, 0}, {0.2f, 0.4f, 0.6f}, {4, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        tsxhost::ResetScene();
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 2, 3);
        tsxSceneAddObject(cube, 0);
        TVec3f location = c.location, rotation = c.rotation, size = c.size;
        tsxGNodeSetSize(cube, &size);
        tsxGNodeSetRotation(cube, &rotation);
        tsxGNodeSetLocation(cube, &location);

        const SceneSnapshot& snapshot = Gather();
        ASSERT_EQ(snapshot.InstanceCount(), 1u) << c.name;
        const AffineRows& rows = snapshot.opaque[0].instances[0].rows;
        const tsxhost::WorldMesh local = tsxhost::LocalMeshOf(cube);
        const tsxhost::WorldMesh world = tsxhost::MeshOf(cube);
        ASSERT_EQ(local.positions.size(), world.positions.size()) << c.name;
        // Compares vertex i with vertex i, which relies on the host listing the local and the
        // world mesh in the same order.
        for (std::size_t i = 0; i < local.positions.size(); ++i) {
            const TVec3f p = Transform(rows, local.positions[i]);
            const TVec3f& q = world.positions[i];
            EXPECT_NEAR(p.x, q.x, 1e-4f) << c.name << " vertex " << i;
            EXPECT_NEAR(p.y, q.y, 1e-4f) << c.name << " vertex " << i;
            EXPECT_NEAR(p.z, q.z, 1e-4f) << c.name << " vertex " << i;
        }
    }
}

TEST_F(SceneSnapshotTest, AMetaballGroupIsOneSurfaceInTheWorldInItsGroupsColour)
{
    const tsxMETABALL ball = AddBall({2, 3, 4}, kYellow);
    const tsxMETABALL group = tsxhost::GroupOf(ball);
    tsxMETABALL second = 0;
    tsxMetaballPrimitiveCreate(group, &second, 0);
    // Only 0.6 along x from the first ball, near enough for the two to merge.
    TVec3f near{2.6f, 3, 4};
    tsxGNodeSetLocation(second, &near);
    TColorRGBA particle{10, 20, 30, 255};
    tsxMaterialSetColor(tsxhost::MaterialAt(ball, 0), &particle); // a particle's own colour shows nowhere

    const SceneSnapshot& snapshot = Gather();
    ASSERT_EQ(snapshot.opaque.size(), 1u);
    ASSERT_EQ(snapshot.opaque[0].instances.size(), 1u) << "two primitives, one surface";
    const TriangleMesh& mesh = *snapshot.opaque[0].mesh;
    EXPECT_NE(&mesh, &library.Sphere());
    EXPECT_TRUE(mesh.closed);
    const AffineRows& rows = snapshot.opaque[0].instances[0].rows;
    // A point that maps to itself shows that the instance adds no placement; applying the ball's
    // location as well would shift the surface twice.
    EXPECT_EQ(Transform(rows, {1, 2, 3}).z, 3.0f) << "the surface is in world coordinates already";
    const float radius = tsxhost::PlacementOf(ball).size.x / 2;
    EXPECT_GT(mesh.boundsMax.z, 4.0f + radius) << "merged, they bulge between them";
    // Along x the surface still ends where the outer sides of the two balls do, to within 2% of a
    // radius.
    EXPECT_NEAR(mesh.boundsMin.x, 2.0f - radius, 0.02f * radius);
    EXPECT_NEAR(mesh.boundsMax.x, 2.6f + radius, 0.02f * radius);
    // Green 255 and blue 0 come from the group's yellow; the particle's own colour would give 20
    // and 30.
    EXPECT_EQ(snapshot.opaque[0].instances[0].color[1], 255);
    EXPECT_EQ(snapshot.opaque[0].instances[0].color[2], 0);

    // Hidden primitives add nothing; a group with none shown draws nothing.
    tsxMNodeSetInvisible(second);
    // With the second ball hidden the right end falls back from 2.6 + radius to 2.0 + radius, and
    // the bulge on top is gone.
    const TriangleMesh& lone = *Gather().opaque.at(0).mesh;
    EXPECT_NEAR(lone.boundsMax.x, 2.0f + radius, 0.02f * radius);
    EXPECT_NEAR(lone.boundsMax.z, 4.0f + radius, 0.02f * radius);
    tsxMNodeSetInvisible(ball);
    EXPECT_EQ(Gather().InstanceCount(), 0u);
}

// A redraw of a scene standing still keeps the surface (and its GPU copy);
// any change to a primitive since the last gather makes it again.
TEST_F(SceneSnapshotTest, AMetaballSurfaceIsMadeAgainOnlyWhenItsPrimitivesChange)
{
    const tsxMETABALL ball = AddBall({0, 0, 1}, kYellow);
    // Each call gathers afresh, like one redraw; at(0) throws if no batch came out, where [] would
    // read past the end.
    const auto surface = [this] { return Gather().opaque.at(0).mesh; };
    const TriangleMesh* mesh = surface();
    // Copied as a number, since a surface made again may sit in the same mesh object, and
    // comparing through the pointer would then show no change.
    std::uint64_t revision = mesh->revision;
    EXPECT_EQ(surface()->revision, revision) << "nothing moved";
    EXPECT_EQ(surface(), mesh) << "the same mesh, under its id";
    struct Change {
        const char* name;
        TVec3f location;
        TVec3f size;
    };
    // The second change restores the very first values and must still give a new revision, because
    // the state to compare with is the last gather's. The top follows each change: 1 + 0.5 = 1.5
    // when back, 1 + 0.75 = 1.75 when grown.
    for (const Change& c : std::vector<Change>{{"moved a little", {0, 0, 1.001f}, {1, 1, 1}},
                                               {"back where it was", {0, 0, 1}, {1, 1, 1}},
                                               {"grown", {0, 0, 1}, {1.5f, 1.5f, 1.5f}}}) {
        TVec3f location = c.location, size = c.size;
        tsxGNodeSetLocation(ball, &location);
        tsxGNodeSetSize(ball, &size);
        const TriangleMesh* made = surface();
        EXPECT_NE(made->revision, revision) << c.name;
        const float radius = c.size.x / 2;
        EXPECT_NEAR(made->boundsMax.z, c.location.z + radius, 0.02f * radius) << c.name;
        revision = made->revision;
    }
}

TEST_F(SceneSnapshotTest, TranslucentObjectsAreBatchedApartAndSortedBackToFront)
{
    AddCube(1.0f, {0, 0, 0}, kRed);
    AddCube(1.0f, {0, 0, 1}, TColorRGBA{0, 0, 255, 128}); // nearer the eye
    AddCube(1.0f, {0, 0, -1}, TColorRGBA{0, 255, 0, 128}); // farther
    AddCube(1.0f, {0, 0, 2}, TColorRGBA{255, 255, 255, 0}); // fully clear: nothing to blend
    // From z = 10 the blue cube is 9 away and the green one 11, so green has to come first:
    // blending needs what lies behind to be drawn already. The fully clear cube appears in neither
    // list.
    const SceneSnapshot& snapshot = Gather({0, 0, 10});
    ASSERT_EQ(snapshot.opaque.size(), 1u);
    EXPECT_EQ(snapshot.opaque[0].instances.size(), 1u);
    ASSERT_EQ(snapshot.translucent.size(), 1u);
    ASSERT_EQ(snapshot.translucent[0].instances.size(), 2u);
    EXPECT_EQ(snapshot.translucent[0].instances[0].color[1], 255); // the farther one first
    EXPECT_EQ(snapshot.translucent[0].instances[1].color[2], 255);
}

TEST_F(SceneSnapshotTest, MeshesOfVanishedGeometryAreEvictedAfterIdleFrames)
{
    const tsxPOLYHEDRON cube = AddCube(1.0f, {0, 0, 0}, kRed);
    // The first frame uses the mesh and is closed by EndFrame, so the idle frames are counted from
    // the deletion on.
    Gather();
    library.EndFrame();
    tsxSobjDelete(cube);
    // The mesh must outlast each idle frame but the last. Were the limit 3, it would still be
    // cached at the start of rounds 0, 1 and 2 and be gone after the third EndFrame.
    for (std::uint64_t frame = 0; frame < MeshLibrary::kIdleFramesBeforeEviction; ++frame) {
        EXPECT_EQ(library.CachedCount(), 1u) << frame;
        EXPECT_EQ(Gather().InstanceCount(), 0u);
        library.EndFrame();
    }
    EXPECT_EQ(library.CachedCount(), 0u);
}

} // namespace
