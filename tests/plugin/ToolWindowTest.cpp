/*
 * Drives the module as its host would, by left click, right click and deactivation, and then
 * inspects the tool window those calls leave. The tests follow one window through creation,
 * hiding, reappearance and a change of owner, so they hold on to its pointer and compare it after
 * later calls. The preview test also enters the loop through the window's own buttons and watches
 * it from the host's refresh hook.
 */
#include "ModuleTest.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

using ToolWindow = ModuleTest;

TEST_F(ToolWindow, TwoLeftClicksMakeOneWindowShownInFront)
{
    EXPECT_EQ(module.leftClick(), 0);
    QWidget* first = TheToolWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(module.leftClick(), 0);
    ASSERT_EQ(ToolWindows().size(), 1);
    EXPECT_EQ(TheToolWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(first->size(), QSize(323, 261));
}

TEST_F(ToolWindow, DeactivationAndRightClickBeforeAnyLeftClickDoNothing)
{
    module.deactivate();
    module.rightClick();
    // Events still queued are delivered first, so a window shown late would be counted too.
    QApplication::processEvents();
    EXPECT_TRUE(ToolWindows().isEmpty());
    EXPECT_EQ(module.leftClick(), 0);
    EXPECT_NE(TheToolWindow(), nullptr);
}

TEST_F(ToolWindow, DeactivationHidesAndRightClickLeavesItAsItIs)
{
    module.leftClick();
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    module.rightClick();
    EXPECT_TRUE(window->isVisible());
    module.deactivate();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(TheToolWindow(), window); // hidden, not destroyed
}

// Deactivation acts through the module and closing through the window, so each way is handed both
// and uses one. The name labels a failure.
struct HideWay {
    const char* name;
    std::function<void(LoadedModule&, QWidget*)> hide;
};

TEST_F(ToolWindow, ALeftClickAfterHidingShowsTheSameWindowAsTheUserLeftIt)
{
    const HideWay ways[] = {
        {"deactivation", [](LoadedModule& m, QWidget*) { m.deactivate(); }},
        {"the user closing it", [](LoadedModule&, QWidget* w) { w->close(); }},
    };
    module.leftClick();
    // The pointer becomes null if the window is destroyed, so a close that deleted it fails at an
    // assertion instead of leaving a dangling pointer.
    QPointer<QWidget> window = TheToolWindow();
    ASSERT_FALSE(window.isNull());
    for (const HideWay& way : ways) {
        SCOPED_TRACE(way.name);
        // The size differs from the 323 by 261 of a new window, so a rebuilt or reset window would
        // show at the last check of the round.
        window->resize(400, 300); // as the user left it
        way.hide(module, window);
        QApplication::processEvents();
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(module.leftClick(), 0);
        EXPECT_EQ(TheToolWindow(), window.data());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->size(), QSize(400, 300));
    }
}

// The host deactivates the tool while its preview runs: the window goes,
// the particles go on moving in the host's views until Stop.
TEST_F(ToolWindow, DeactivationDuringThePreviewHidesTheWindowAndTheLoopGoesOn)
{
    module.leftClick();
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    auto* start = window->findChild<QToolButton*>(QStringLiteral("Start"));
    auto* stop = window->findChild<QToolButton*>(QStringLiteral("ToolButton9"));
    ASSERT_TRUE(start && stop);

    // The window goes at frame 2 and Stop comes at frame 6, which leaves four frames for the loop
    // to prove that it goes on. Frame 500 is reached if that Stop had no effect; it presses again,
    // so that the test fails on the count instead of hanging.
    constexpr int DeactivatedAt = 2;
    constexpr int StoppedAt = 6;
    constexpr int Runaway = 500;
    int frames = 0;
    bool hiddenAndStillDown = false;
    // The hook runs inside the click on Start, so what it sees at frame 6 is kept in a flag and
    // judged once the loop has returned.
    tsxhost::SetRefreshHook([&](tsxhost::Refresh) {
        ++frames;
        if (frames == DeactivatedAt)
            module.deactivate();
        if (frames == StoppedAt) {
            hiddenAndStillDown = !window->isVisible() && start->isChecked();
            stop->click();
        }
        if (frames == Runaway)
            stop->click();
    });
    start->click(); // returns when the loop has ended
    // The hook refers to locals of this test and must be gone before they are.
    tsxhost::SetRefreshHook(nullptr);

    EXPECT_TRUE(hiddenAndStillDown);
    EXPECT_EQ(frames, StoppedAt);
    EXPECT_FALSE(start->isChecked());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ToolWindow, IsATopLevelWindowOwnedByTheMainView)
{
    module.leftClick();
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), mainView.get());
    ASSERT_NE(window->windowHandle(), nullptr);
    // The widget's parent and the system window's transient parent are separate links, so both are
    // checked.
    EXPECT_EQ(window->windowHandle()->transientParent(), mainView->windowHandle());
}

TEST_F(ToolWindow, ARecreatedWindowAsksTheHostForItsOwnerAgain)
{
    module.leftClick();
    QPointer<QWidget> window = TheToolWindow();
    ASSERT_FALSE(window.isNull());
    module.deactivate();

    // The host replaces its main view: the old one, and the tool window's
    // system window with it, go away; the tool window itself stays.
    std::unique_ptr<QWidget> newView = ShownMainView();
    tsxhost::SetMainViewWindow(newView.get());
    // A QWidget deletes its children, and the tool window was a child of this view; the next line
    // shows that it did not go along.
    mainView.reset();
    ASSERT_FALSE(window.isNull());

    EXPECT_EQ(module.leftClick(), 0);
    EXPECT_EQ(TheToolWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), newView.get());
    EXPECT_EQ(window->windowHandle()->transientParent(), newView->windowHandle());
    // The fixture takes over the new view, which would otherwise be destroyed at the end of this
    // test while the host and the tool window still refer to it.
    mainView = std::move(newView);
}

TEST_F(ToolWindow, KeepsItsOwnerWhileItsSystemWindowLives)
{
    module.leftClick();
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    module.deactivate();
    std::unique_ptr<QWidget> otherView = ShownMainView();
    tsxhost::SetMainViewWindow(otherView.get());
    module.leftClick();
    // Deactivation hid the window without ending its system window, so the second click does not
    // take up the other view.
    EXPECT_EQ(window->parentWidget(), mainView.get());
    // The other view dies with this scope, so the host is pointed back to the fixture's view
    // first.
    tsxhost::SetMainViewWindow(mainView.get());
}

TEST_F(ToolWindow, WithoutAMainViewIsAnUnownedTopLevelWindow)
{
    tsxhost::SetMainViewWindow(nullptr);
    EXPECT_EQ(module.leftClick(), 0);
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
