// The module's tool window in the modeller: opened by its tool button,
// owned by the main window, and running its preview live in the viewport,
// steered by hand while it runs.
#include "GuiTestSupport.h"

#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace guitest;

TEST(ToolWindow, ToolButtonOpensItOwnedByTheMainWindow)
{
    EXPECT_EQ(tsxGetMainViewHwnd(), static_cast<tsxHWND>(&Host()));
    QWidget* window = OpenToolWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Emberdrift 2.0 Alpha 2"));
    EXPECT_EQ(window->parentWidget(), &Host());
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), Host().windowHandle());
    // A second click shows the same window, not another one.
    EXPECT_EQ(OpenToolWindow(), window);
    EXPECT_EQ(Host().ToolWindows().size(), 1);
}

TEST(ToolWindow, StartRunsThePreviewLiveAndStopEndsIt)
{
    const std::set<tsxHANDLE> before = LiveObjects();
    const int drawnBefore = Viewport().FramesDrawn();
    int framesBehind = 0;
    const int frames = RunFrames("Start", 10, [&](int frame) {
        framesBehind += Viewport().FramesDrawn() - drawnBefore < frame;
    });
    EXPECT_EQ(frames, 10);
    // Every frame reached the screen before the loop computed the next,
    // while the loop ran inside the click.
    EXPECT_EQ(framesBehind, 0);
    // The loop has ended: no more frames come with the events flowing.
    QTest::qWait(100);
    const int drawnAfterStop = Viewport().FramesDrawn();
    QTest::qWait(100);
    EXPECT_LE(Viewport().FramesDrawn() - drawnAfterStop, 1);
    const std::vector<tsxHANDLE> made = NewObjects(before);
    EXPECT_GT(made.size(), 1u); // the pool's particles at least
}

// The emitter is the first object the first run makes; dragging its handle
// moves it between two frames, and the particles born afterwards start
// where it went.
TEST(ToolWindow, DraggingTheEmitterDuringThePreviewMovesItsParticles)
{
    LookAt(QVector3D(0, 0, 0), 8.0f);
    const std::set<tsxHANDLE> before = LiveObjects();
    tsxHANDLE emitter = 0;
    QVector3D moved;
    const int frames = RunFrames("Start", 30, [&](int frame) {
        if (frame != 3)
            return;
        // Whatever the panel made: the emitter lies flat at the origin,
        // the largest of the planes in the scene.
        for (tsxHANDLE h : tsxhost::Objects())
            if (tsxhost::IsVisible(h) && tsxhost::Name(h).rfind("Plane", 0) == 0 && LocationOf(h).length() < 1e-3f)
                emitter = h;
        if (emitter == 0)
            return;
        Viewport().Select(emitter);
        const QPoint from = PixelOf(LocationOf(emitter));
        QTest::mousePress(&Viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&Viewport(), from + QPoint(60, 0));
        QTest::mouseMove(&Viewport(), from + QPoint(120, 0));
        QTest::mouseRelease(&Viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(120, 0));
        moved = LocationOf(emitter);
    });
    EXPECT_EQ(frames, 30);
    ASSERT_NE(emitter, 0u) << "no emitter plane at the origin";
    EXPECT_GT(moved.length(), 0.5f) << "the drag did not move the emitter";
    // Particles live at most a few frames' flight from where they were born:
    // the youngest visible ones are near the emitter's new place.
    int nearNewPlace = 0;
    for (tsxHANDLE h : NewObjects(before))
        if (h != emitter && tsxhost::IsVisible(h) && (LocationOf(h) - moved).length() < 0.5f)
            ++nearNewPlace;
    EXPECT_GT(nearNewPlace, 0);
    tsxhost::SetCurrentSelection(0);
    TVec3f home{0, 0, 0};
    tsxGNodeSetLocation(emitter, &home);
}

namespace {

// Where every control of the window is, in the order of the widget tree.
std::vector<QRect> Layout(QWidget* window)
{
    std::vector<QRect> places;
    for (QWidget* w : window->findChildren<QWidget*>())
        places.push_back(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    return places;
}

// The window's picture without the focus picture, which the panel draws
// over itself at every paint (its edges darken with each, whatever the
// window's size).
QImage Picture(QWidget* window)
{
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (auto* focus = window->findChild<QWidget*>(QStringLiteral("FocusImageBox"))) {
        QPainter blank(&picture);
        blank.fillRect(QRect(focus->mapTo(window, QPoint(0, 0)), focus->size()), Qt::black);
    }
    return picture;
}

} // namespace

// The window's border is sizeable: its aligned parts follow the frame as it
// grows, it goes no smaller than its layout is drawn for, and back at that
// size it is the picture it was.
TEST(ToolWindow, ItResizesAsItsLayoutAllows)
{
    QWidget* tool = OpenToolWindow();
    ASSERT_NE(tool, nullptr);
    const QSize designed(323, 261);
    ASSERT_EQ(tool->size(), designed);
    EXPECT_EQ(tool->minimumSize(), designed);
    const std::vector<QRect> layout = Layout(tool);
    const QImage before = Picture(tool);

    auto* group = tool->findChild<QWidget*>(QStringLiteral("GroupBox3"));
    auto* status = tool->findChild<QWidget*>(QStringLiteral("StatusBar"));
    auto* pages = tool->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(group && status && pages);
    const int pageFrame = pages->width() - pages->currentWidget()->width();
    for (const QSize grown : {designed + QSize(200, 0), designed + QSize(0, 150), designed + QSize(277, 139)}) {
        tool->resize(grown);
        QTest::qWait(20);
        EXPECT_EQ(tool->size(), grown);
        EXPECT_EQ(group->geometry(), QRect(0, 0, grown.width(), group->height()));
        EXPECT_EQ(status->geometry(), QRect(0, grown.height() - status->height(), grown.width(), status->height()));
        EXPECT_EQ(pages->geometry(), QRect(0, group->height(), grown.width(),
                                           grown.height() - group->height() - status->height()));
        EXPECT_EQ(pages->currentWidget()->width(), pages->width() - pageFrame) << "the page fills the pages' frame";
    }
    for (const QSize smaller : {designed - QSize(100, 0), designed - QSize(0, 60), QSize(40, 30)}) {
        tool->resize(smaller);
        EXPECT_EQ(tool->size(), designed.expandedTo(smaller));
    }
    tool->resize(designed);
    QTest::qWait(20);
    EXPECT_EQ(Layout(tool), layout) << "back at its size, every control is where it was";
    EXPECT_EQ(Picture(tool), before) << "and the window looks as it did";
}
