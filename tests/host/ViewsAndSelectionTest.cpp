// Refreshing views through the application's hook, the main view window,
// and the one current selection.
#include "HostTestSupport.h"

namespace {

class ViewsAndSelection : public HostTest {};

TEST_F(ViewsAndSelection, RefreshCallsTheHookSynchronously)
{
    std::vector<tsxhost::Refresh> seen;
    tsxAViewRefresh(); // no hook yet: nothing happens
    tsxhost::SetRefreshHook([&](tsxhost::Refresh r) { seen.push_back(r); });
    tsxMETABALL group = 0;
    // Creating an object does not refresh anything by itself: the count of exactly one below
    // covers only the explicit call.
    tsxMetaballCreate(&group);
    tsxAViewRefresh();
    EXPECT_EQ(seen.size(), 1u) << "the redraw is done when the call returns";
    tsxAllViewsRefresh();
    tsxMetaballRefresh(group, 1, 1);
    // The list also fixes the order, and shows that each of the three calls reports its own kind
    // of refresh, exactly once.
    EXPECT_EQ(seen, (std::vector<tsxhost::Refresh>{tsxhost::Refresh::ActiveView, tsxhost::Refresh::AllViews,
                                                    tsxhost::Refresh::Metaballs}));
}

// Replacing the hook from inside itself would destroy the function that is still running if the
// host called its stored object directly. The first refresh must finish in the old hook and the
// second reach only the new one, so each counter ends at 1.
TEST_F(ViewsAndSelection, AHookMayReplaceItselfWhileItRuns)
{
    int first = 0, second = 0;
    tsxhost::SetRefreshHook([&](tsxhost::Refresh) {
        ++first;
        tsxhost::SetRefreshHook([&](tsxhost::Refresh) { ++second; });
    });
    tsxAViewRefresh();
    tsxAViewRefresh();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(ViewsAndSelection, MainViewWindowIsWhatTheApplicationInstalled)
{
    // Only the address matters, so any local variable can serve as the window.
    int widget = 0;
    tsxhost::SetMainViewWindow(&widget);
    EXPECT_EQ(tsxGetMainViewHwnd(), &widget);
    tsxhost::ResetScene();
    EXPECT_EQ(tsxGetMainViewHwnd(), &widget) << "the application's window outlives a scene reset";
    // A scene reset does not clear the pointer, so it is taken back by hand before the local it
    // points to goes out of scope.
    tsxhost::SetMainViewWindow(nullptr);
    EXPECT_EQ(tsxGetMainViewHwnd(), nullptr);
}

TEST_F(ViewsAndSelection, OneCurrentSelectionOfObjectsInTheScene)
{
    EXPECT_EQ(tsxGetCurrentSelection(), 0u);
    const tsxPOLYHEDRON a = tsxCreateCube(1, 1, 1, 1), b = tsxCreateCube(1, 1, 1, 1);
    // Never added to the scene, so selecting it must be refused and the earlier selection kept.
    const tsxPOLYHEDRON outside = tsxCreateCube(1, 1, 1, 1);
    tsxSceneAddObject(a, 1);
    tsxSceneAddObject(b, 1);
    ASSERT_EQ(tsxSelectSobj(a, 0, 0), 1);
    EXPECT_EQ(tsxGetCurrentSelection(), a);
    ASSERT_EQ(tsxSelectSobj(b, 1, 0), 1);
    EXPECT_EQ(tsxGetCurrentSelection(), b) << "one selection: adding replaces";
    EXPECT_EQ(tsxSelectSobj(outside, 0, 0), 0);
    EXPECT_EQ(tsxGetCurrentSelection(), b);
    // Deleting the selected object clears the selection; it does not fall back to the one selected
    // before, although that object is still alive.
    tsxSobjDelete(b);
    EXPECT_EQ(tsxGetCurrentSelection(), 0u) << "a deleted selected object leaves no selection";
    tsxhost::SetCurrentSelection(a);
    EXPECT_EQ(tsxGetCurrentSelection(), a);
}

TEST_F(ViewsAndSelection, ObjectsAreListedInCreationOrderWhetherInTheSceneOrNot)
{
    const tsxPOLYHEDRON a = tsxCreatePlane(1, 1), b = tsxCreateCube(1, 1, 1, 1), c = tsxCreateSphere(6, 4, 1);
    tsxSceneAddObject(b, 1);
    // Removing the first object must leave the order of the others as it was. Adding only the cube
    // to the scene shows that the list does not depend on it.
    tsxSobjDelete(a);
    EXPECT_EQ(tsxhost::Objects(), (std::vector<tsxHANDLE>{b, c}));
    EXPECT_EQ(tsxhost::ObjectCount(), 2u);
    EXPECT_TRUE(tsxhost::InScene(b));
    EXPECT_FALSE(tsxhost::InScene(c));
    EXPECT_EQ(tsxhost::Name(b), "Cube.1");
    tsxhost::SetName(c, "Ball");
    EXPECT_EQ(tsxhost::Name(c), "Ball");
    tsxGNODE copy = 0;
    tsxGNodeCopy(c, &copy);
    // The copy is named after the source's current name, so it follows the renaming and gets a
    // number of its own.
    EXPECT_EQ(tsxhost::Name(copy), "Ball.1");
}

} // namespace
