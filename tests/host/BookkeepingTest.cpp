// Call counting, fault injection and resetting the scene.
#include "HostTestSupport.h"

namespace {

class Bookkeeping : public HostTest {};

TEST_F(Bookkeeping, EveryCCallIsCountedAndInspectionIsNot)
{
    // The count is zero before the first host call. Creating the cube, the two location calls and
    // the vector add then bring it to 1 + 2 + 1 = 4, while MeshOf and Objects add nothing.
    EXPECT_EQ(tsxhost::CallCount(), 0u);
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f v{1, 1, 1};
    tsxGNodeSetLocation(p, &v);
    tsxGNodeSetLocation(0, &v); // refused calls count too
    tsxAddVec3f(&v, &v);
    tsxhost::MeshOf(p);
    tsxhost::Objects();
    EXPECT_EQ(tsxhost::CallCount(), 4u);
}

TEST_F(Bookkeeping, TheNthCallFailsLikeARefusedOne)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    TVec3f at{1, 2, 3}, out{7, 7, 7};
    // The number is counted from the next host call, not from the start of the test: the set is
    // call 1 and passes, the get is call 2 and fails, and the repeated get passes again.
    tsxhost::FailAtCall(2);
    EXPECT_EQ(tsxGNodeSetLocation(p, &at), 1);
    EXPECT_EQ(tsxGNodeGetLocation(p, &out), 0);
    // The sevens must survive, since a failed getter leaves its output alone.
    EXPECT_TRUE(Near(out, V(7, 7, 7)));
    EXPECT_EQ(tsxGNodeGetLocation(p, &out), 1) << "only the one call fails";
    EXPECT_TRUE(Near(out, at));

    struct Case {
        const char* what;
        std::function<bool()> failed;
    };
    // Each entry makes the call under test as its first counted call, because the loop arms the
    // fault for call 1.
    const std::vector<Case> cases = {
        {"create", [] { return tsxCreateCube(1, 1, 1, 1) == 0; }},
        {"calloc", [] { return tsxCalloc(1, 1) == nullptr; }},
        {"vector", [] {
             TVec3f a{1, 1, 1};
             return tsxAddVec3f(&a, &a) == nullptr && a.x == 1.0f;
         }},
        {"delete", [p] {
             // This call returns nothing to check, so the handle still being live is the sign of
             // failure. The cube must survive anyway, as the last loop reads its location.
             tsxSobjDelete(p);
             return tsxhost::IsLive(p);
         }},
        {"refresh", [] {
             int calls = 0;
             // The hook captures a local by reference, so it has to be taken off before the lambda
             // returns. Setting it does not use up the planned fault.
             tsxhost::SetRefreshHook([&](tsxhost::Refresh) { ++calls; });
             tsxAllViewsRefresh();
             tsxhost::SetRefreshHook(nullptr);
             return calls == 0;
         }},
    };
    for (const auto& c : cases) {
        const auto objects = tsxhost::ObjectCount();
        tsxhost::FailAtCall(1);
        EXPECT_TRUE(c.failed()) << c.what;
        EXPECT_LE(tsxhost::ObjectCount(), objects + 0) << c.what;
    }
    tsxhost::FailAtCall(3);
    // Zero cancels the fault planned for call 3; otherwise the third of the five reads would fail.
    tsxhost::FailAtCall(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tsxGNodeGetLocation(p, &out), 1) << "switched off";
}

// The count goes on through a planned fault and is untouched by planning
// one, calling one off, or the fault itself.
TEST_F(Bookkeeping, CountingGoesOnThroughAPlannedFault)
{
    TVec3f v{1, 1, 1};
    tsxAddVec3f(&v, &v);
    const std::uint64_t start = tsxhost::CallCount();
    tsxhost::FailAtCall(3);
    std::vector<bool> passed;
    for (int i = 0; i < 5; ++i)
        passed.push_back(tsxAddVec3f(&v, &v) != nullptr);
    EXPECT_EQ(passed, (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(tsxhost::CallCount(), start + 5);
    // This fault would hit the second of the three adds below, were it not cancelled by the zero.
    tsxhost::FailAtCall(2);
    tsxhost::FailAtCall(0);
    EXPECT_EQ(tsxhost::CallCount(), start + 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(tsxAddVec3f(&v, &v), nullptr) << "called off";
    EXPECT_EQ(tsxhost::CallCount(), start + 8);
}

TEST_F(Bookkeeping, ResetReturnsToTheLoadState)
{
    const std::size_t loadBytes = tsxhost::HostMemoryBytes();
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxSceneAddObject(p, 1);
    tsxSelectSobj(p, 0, 0);
    tsxSobjSetFrame(p, tsxFRAME_PLACEMENT);
    tsxMATERIAL copy = 0;
    tsxMaterialCreateCopyActive(&copy);
    // One million bytes is ten times the slack allowed in the memory check below, so a block that
    // outlived the reset would show.
    tsxCalloc(1000, 1000); // a block never handed over
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    tsxhost::FailAtCall(50);

    tsxhost::ResetScene();
    EXPECT_EQ(tsxhost::ObjectCount(), 0u);
    EXPECT_FALSE(tsxhost::IsLive(p));
    EXPECT_FALSE(tsxhost::IsLive(copy));
    EXPECT_FALSE(tsxhost::IsLive(active));
    EXPECT_EQ(tsxhost::Materials(), std::vector<tsxMATERIAL>{tsxhost::ActiveMaterial()});
    EXPECT_EQ(tsxhost::KeyCount(), 0u);
    EXPECT_EQ(tsxGetCurrentSelection(), 0u);
    // The selection query just above is the one counted call since the reset.
    EXPECT_EQ(tsxhost::CallCount(), 1u);
    EXPECT_LT(tsxhost::HostMemoryBytes(), loadBytes + 100000u) << "the loose block is released";
    const tsxPOLYHEDRON fresh = tsxCreateCube(1, 1, 1, 1);
    EXPECT_NE(fresh, p) << "handles from before the reset are not handed out again";
    // The fault was planned for call 50, so sixty calls run past it if the reset left it armed.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(tsxPolyhGetNbrFaces(fresh), 6) << "the injector is off after a reset";
}

} // namespace
