// FaceToSolid on a cube face with each of its host calls refused in turn: it
// returns a live slab or 0, or raises one of its two messages, and leaves
// neither a half-built object nor more than one stray material behind.
#include "Decimate.h"
#include "FaultFixture.h"

#include <set>
#include <string>

namespace {

// Materials that no object uses and that are not the active one: what a
// refused delete of the temporary material leaves.
std::size_t UnusedMaterials()
{
    std::set<tsxMATERIAL> used{tsxhost::ActiveMaterial()};
    for (tsxHANDLE object : tsxhost::Objects())
        for (tsxMATERIAL m : tsxhost::MaterialsOf(object))
            used.insert(m);
    std::size_t unused = 0;
    for (tsxMATERIAL m : tsxhost::Materials())
        unused += used.count(m) == 0 ? 1 : 0;
    return unused;
}

class FaceToSolidFaultTest : public FaultTest {
protected:
    static constexpr int32_t kFace = 2;

    tsxPOLYHEDRON cube = 0;
    tsxPOLYHEDRON solid = 0;
    std::string message;
    std::size_t objectsBefore = 0;
    std::size_t unusedBefore = 0;

    void Prepare()
    {
        cube = tsxCreateCube(1, 1.0f, 2.0f, 3.0f);
        tsxSceneAddObject(cube, 1);
        TVec3f at{1.0f, -2.0f, 0.5f};
        tsxGNodeSetLocation(cube, &at);
        Hold(cube);
        solid = 0;
        message.clear();
        objectsBefore = tsxhost::ObjectCount();
        unusedBefore = UnusedMaterials();
    }

    void Operate()
    {
        TVec3f normal{}, center{};
        try {
            solid = FaceToSolid(cube, kFace, normal, center);
        } catch (const EFaceToSolid& e) {
            message = e.what();
        }
    }

    std::size_t Check()
    {
        if (!message.empty()) {
            EXPECT_TRUE(message == "FaceToSolid: Bad paramters" || message == "FaceToSolid failed.") << message;
            EXPECT_EQ(solid, 0u);
        }
        if (solid != 0) {
            EXPECT_TRUE(tsxhost::IsLive(solid));
            EXPECT_EQ(tsxhost::KindOf(solid), tsxhost::Kind::Polyhedron);
            EXPECT_EQ(tsxhost::ObjectCount(), objectsBefore + 1);
            Hold(solid);
        } else {
            EXPECT_EQ(tsxhost::ObjectCount(), objectsBefore) << "a half-built slab stays in the scene";
        }
        EXPECT_LE(UnusedMaterials(), unusedBefore + 1);
        ExpectSlabStillComes();
        return CheckPoolAndStart();
    }

    // The host has kept its cube whole: the same face makes a full slab.
    void ExpectSlabStillComes()
    {
        TVec3f normal{}, center{};
        const tsxPOLYHEDRON again = FaceToSolid(cube, kFace, normal, center);
        ASSERT_NE(again, 0u);
        EXPECT_EQ(tsxPolyhGetNbrFaces(again), 6);
        EXPECT_EQ(tsxhost::MeshOf(again).faces.size(), 6u);
        tsxSobjDelete(again);
    }
};

TEST_F(FaceToSolidFaultTest, ARefusedCallGivesASlabZeroOrOneOfItsMessages)
{
    SweepRefusedCalls([this] { Prepare(); }, [this] { Operate(); }, [this] { return Check(); });
}

} // namespace
