// Picking and placing objects by hand in the viewport, and the camera
// gestures: a table of presses, drags and releases, each with what it must
// do to the camera, to two cubes and to the selection. Cubes far from the
// particles' playground keep the cases clear of whatever earlier runs left
// in the scene.
#include "GuiTestSupport.h"

#include "CameraNavigation.h"
#include "MoveHandle.h"
#include "ObjectDrag.h"
#include "ObjectPicking.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace guitest;

namespace {

// The second cube stands 2.5 units along x from the first, so kMiddle is (41.25, 40, 0). Rows
// place and aim by these points, and expected positions are compared with them directly.
const QVector3D kA(40.0f, 40.0f, 0.0f);
const QVector3D kB = kA + QVector3D(2.5f, 0.0f, 0.0f);
const QVector3D kMiddle = (kA + kB) * 0.5f;

// Where a gesture starts. ArrowX and Centre lie on the move handle of the first cube, so rows
// using them need that cube selected.
enum class Spot { Empty, OnA, OnB, ArrowX, Centre };
// Orbits means the yaw changed and the target did not, Pans the reverse, and Still neither. The
// distance must stay the same in all three.
enum class Camera3 { Still, Orbits, Pans };
// What becomes of the first cube alone; the second must stay at kB in every row.
enum class Moves { Nothing, A, AAlongX, ATurns };
enum class Selected { Nothing, A, B };

// One row of the gesture table: the state before the press, the gesture itself, then what must
// hold once the button is up.
struct Case {
    const char* what;
    bool aSelected; // before the press
    Spot spot;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool drag; // false: a click
    Camera3 camera;
    Moves moves;
    Selected after;
};

class ViewportInteraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AddObject leaves the new cube selected, and its handle is read back from the selection,
        // so each must be taken before the next cube is added.
        for (tsxHANDLE* cube : {&a_, &b_}) {
            Host().AddObject(edgui::Primitive::Cube);
            *cube = made_.Add(tsxGetCurrentSelection());
            // A fatal failure here makes gtest skip the test body, so no test runs with a handle
            // of 0.
            ASSERT_NE(*cube, 0u);
        }
        Place();
    }

    // Puts both cubes back unturned and aims the view at the point between them, so that no row of
    // the table starts from what the row before it moved, turned or panned.
    void Place()
    {
        for (auto [cube, at] : {std::pair{a_, kA}, std::pair{b_, kB}}) {
            TVec3f where{at.x(), at.y(), at.z()}, still{0, 0, 0};
            tsxGNodeSetLocation(cube, &where);
            tsxGNodeSetRotation(cube, &still);
        }
        LookAt(kMiddle, 9.0f);
    }

    // Press, four moves and a release, all sent straight to the viewport. Multiplying before
    // dividing makes the last move land exactly on the end point: for an offset of (80, 30) the
    // moves are at (20, 8), (40, 15), (60, 23) and (80, 30), as QPoint rounds each division.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(&Viewport(), button, modifiers, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&Viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(&Viewport(), button, modifiers, to);
    }

    // Worked out anew at each call, because the handle depends on the camera and the viewport's
    // size as they are now.
    edgui::MoveHandle HandleOfA() const
    {
        return edgui::HandleFor(a_, Viewport().GetCamera(), Viewport().size());
    }

    // A pixel of the kind asked for, checked to be what it says.
    QPoint PixelAt(Spot spot, bool aSelected)
    {
        // Uses the current camera, so the cubes must be placed and the view aimed before a pixel
        // is asked for.
        const edgui::MoveHandle handle = HandleOfA();
        const auto hit = [](QPoint p) {
            return edgui::PickObject(edgui::RayThroughPixel(Viewport().GetCamera(), p, Viewport().size())).object;
        };
        QPoint p;
        switch (spot) {
        case Spot::Empty:
            // Pixel rows grow downwards, so this is 200 pixels above the middle of the two cubes.
            p = PixelOf(kMiddle) + QPoint(0, -200);
            EXPECT_EQ(hit(p), 0u) << "the empty spot hits something";
            return p;
        case Spot::OnA:
            // Off the corner the handle's arrows point away from.
            p = PixelOf(kA + QVector3D(-0.3f, -0.3f, -0.3f));
            EXPECT_EQ(hit(p), a_);
            // With the cube selected its handle can be grabbed too. A pixel on an arrow or on the
            // centre would test the handle instead of the cube's body. A negative axis means no
            // arrow is under the pixel, as 0 is the x arrow.
            if (aSelected) {
                EXPECT_LT(edgui::AxisUnderPixel(handle, Viewport().GetCamera(), Viewport().size(), p), 0);
                EXPECT_FALSE(edgui::CentreUnderPixel(handle, Viewport().GetCamera(), Viewport().size(), p));
            }
            return p;
        case Spot::OnB:
            p = PixelOf(kB);
            EXPECT_EQ(hit(p), b_);
            return p;
        case Spot::ArrowX:
            // Seven tenths of the way from the handle's origin to the tip of axis 0.
            p = PixelOf(handle.origin + (handle.Tip(0) - handle.origin) * 0.7f);
            EXPECT_EQ(edgui::AxisUnderPixel(handle, Viewport().GetCamera(), Viewport().size(), p), 0);
            return p;
        case Spot::Centre:
            return PixelOf(handle.origin);
        }
        return p;
    }

    MadeObjects made_;
    tsxHANDLE a_ = 0;
    tsxHANDLE b_ = 0;
};

} // namespace

// Each row resets the scene, sets the selection, finds its start pixel, records the state and
// makes the gesture; then camera, cubes, history and selection are checked together, so a side
// effect on any of them fails the row.
TEST_F(ViewportInteraction, EachGestureDoesWhatItsRowSays)
{
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
    // In the rows that drag, the selection ends as it began; only the three clicks change it.
    const Case cases[] = {
        {"drag on empty space", true, Spot::Empty, Qt::LeftButton, none, true, Camera3::Orbits, Moves::Nothing,
         Selected::A},
        {"click on empty space", true, Spot::Empty, Qt::LeftButton, none, false, Camera3::Still, Moves::Nothing,
         Selected::Nothing},
        {"drag on an object not selected", false, Spot::OnA, Qt::LeftButton, none, true, Camera3::Orbits,
         Moves::Nothing, Selected::Nothing},
        {"drag on another object than the selection", true, Spot::OnB, Qt::LeftButton, none, true, Camera3::Orbits,
         Moves::Nothing, Selected::A},
        {"click on an object", false, Spot::OnA, Qt::LeftButton, none, false, Camera3::Still, Moves::Nothing,
         Selected::A},
        {"click on another object", true, Spot::OnB, Qt::LeftButton, none, false, Camera3::Still, Moves::Nothing,
         Selected::B},
        {"drag on the selection", true, Spot::OnA, Qt::LeftButton, none, true, Camera3::Still, Moves::A,
         Selected::A},
        {"drag on the handle's centre", true, Spot::Centre, Qt::LeftButton, none, true, Camera3::Still, Moves::A,
         Selected::A},
        {"drag on the x arrow", true, Spot::ArrowX, Qt::LeftButton, none, true, Camera3::Still, Moves::AAlongX,
         Selected::A},
        {"alt+drag on the selection", true, Spot::OnA, Qt::LeftButton, Qt::AltModifier, true, Camera3::Still,
         Moves::ATurns, Selected::A},
        {"alt+drag on the x arrow", true, Spot::ArrowX, Qt::LeftButton, Qt::AltModifier, true, Camera3::Still,
         Moves::ATurns, Selected::A},
        {"alt+drag on empty space", true, Spot::Empty, Qt::LeftButton, Qt::AltModifier, true, Camera3::Orbits,
         Moves::Nothing, Selected::A},
        {"alt+drag on another object", true, Spot::OnB, Qt::LeftButton, Qt::AltModifier, true, Camera3::Orbits,
         Moves::Nothing, Selected::A},
        {"ctrl+drag on empty space", true, Spot::Empty, Qt::LeftButton, Qt::ControlModifier, true, Camera3::Orbits,
         Moves::Nothing, Selected::A},
        {"middle drag on the selection", true, Spot::OnA, Qt::MiddleButton, none, true, Camera3::Pans,
         Moves::Nothing, Selected::A},
        {"shift+drag on the selection", true, Spot::OnA, Qt::LeftButton, Qt::ShiftModifier, true, Camera3::Pans,
         Moves::Nothing, Selected::A},
        {"right drag on the selection", true, Spot::OnA, Qt::RightButton, none, true, Camera3::Still,
         Moves::Nothing, Selected::A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place();
        Viewport().Select(c.aSelected ? a_ : 0);
        const QPoint from = PixelAt(c.spot, c.aSelected);
        // A copy, since GetCamera returns a reference to the camera that the gesture is about to
        // change.
        const Camera before = Viewport().GetCamera();
        const tsxhost::Placement aBefore = tsxhost::PlacementOf(a_);
        // Read after Place and Select, so the difference taken below counts the gesture alone.
        const int steps = Host().History().Stack().index();
        if (c.drag)
            Drag(from, from + QPoint(80, 30), c.button, c.modifiers);
        else
            QTest::mouseClick(&Viewport(), c.button, c.modifiers, from);

        const Camera& after = Viewport().GetCamera();
        // Both sides are booleans, so a row fails when the camera turns unasked as well as when it
        // should turn and does not.
        EXPECT_EQ(after.yawDegrees != before.yawDegrees, c.camera == Camera3::Orbits);
        EXPECT_EQ(after.target != before.target, c.camera == Camera3::Pans);
        EXPECT_EQ(after.distance, before.distance);

        const QVector3D aAt = LocationOf(a_);
        const float aTurn = tsxhost::PlacementOf(a_).rotation.z;
        EXPECT_EQ(LocationOf(b_), kB) << "the other cube never moves";
        switch (c.moves) {
        case Moves::Nothing:
            EXPECT_EQ(aAt, kA);
            EXPECT_EQ(aTurn, aBefore.rotation.z);
            break;
        // The press was near a corner, not at the cube's origin, so the shift is compared rather
        // than the pointer's position. Three pixels in all are allowed, for instance two across
        // and one down.
        case Moves::A:
            // It follows the pointer: under the drag's end.
            EXPECT_LE((PixelOf(aAt) - (PixelOf(kA) + QPoint(80, 30))).manhattanLength(), 3);
            break;
        case Moves::AAlongX:
            // The drag also goes 30 pixels down, which must not leak into y or z.
            EXPECT_GT(aAt.x(), kA.x() + 0.05f);
            EXPECT_FLOAT_EQ(aAt.y(), kA.y());
            EXPECT_FLOAT_EQ(aAt.z(), kA.z());
            break;
        case Moves::ATurns:
            // Only the 80 pixels across count towards the turn; the 30 down add nothing.
            EXPECT_NEAR(aTurn - aBefore.rotation.z, 80 * edgui::kTurnRadiansPerPixel, 1e-3);
            // The cube turns in place, even when the press was on the x arrow.
            EXPECT_LE((aAt - kA).length(), 1e-4f);
            break;
        }
        // A drag that placed the cube is one step of the history, however
        // many moves it took; nothing else is.
        EXPECT_EQ(Host().History().Stack().index() - steps, c.moves == Moves::Nothing ? 0 : 1);
        const tsxHANDLE selected = tsxGetCurrentSelection();
        EXPECT_EQ(selected, c.after == Selected::A ? a_ : c.after == Selected::B ? b_ : 0u);
    }
}

TEST_F(ViewportInteraction, TheWheelZoomsAndFFramesEverything)
{
    Viewport().Select(0);
    const QPoint spot = PixelOf(kMiddle) + QPoint(0, -200);
    const float distance = Viewport().GetCamera().distance;
    // Qt counts 120 for one notch of a wheel, so 240 is two notches and the zoom factor applies
    // twice.
    QWheelEvent wheel(QPointF(spot), Viewport().mapToGlobal(QPointF(spot)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Viewport(), &wheel);
    EXPECT_NEAR(Viewport().GetCamera().distance, distance * edgui::kZoomPerWheelStep * edgui::kZoomPerWheelStep, 1e-3);

    // A reference to the viewport's own camera: setting the target aims the view 30 units above
    // the cube, for F to bring back.
    Camera& camera = Viewport().GetCamera();
    camera.target = kA + QVector3D(0, 0, 30);
    Viewport().setFocus();
    QTest::keyClick(&Viewport(), Qt::Key_F);
    EXPECT_TRUE(Viewport().rect().contains(PixelOf(kA))) << "F brings the cube into view";
    // Framing moves the camera, not the cube.
    EXPECT_EQ(LocationOf(a_), kA);
}

// The status bar keeps the convention in view, in the words of the table
// the README has.
TEST_F(ViewportInteraction, TheStatusBarShowsTheGestures)
{
    auto* hint = Host().findChild<QLabel*>(QStringLiteral("GestureHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // The words are sought in the label's full text, which does not depend on how much of it fits
    // the window's width.
    for (const char* word : {"drag: orbit", "click: select", "drag the selection or its arrows: move", "with alt: turn",
                             "middle drag: pan", "wheel: zoom"})
        EXPECT_TRUE(hint->text().contains(QLatin1String(word))) << word;
    // A Qt status bar hides its ordinary widgets while a temporary message shows, so visibility is
    // checked again with a message up.
    Host().ShowStatus(QStringLiteral("a message"));
    EXPECT_TRUE(hint->isVisible()) << "messages do not hide it";
}

// The first press must also clear the selection; the second then finds it empty, and has to leave
// the object count alone and report that in the status text.
TEST_F(ViewportInteraction, DeleteRemovesTheSelection)
{
    Viewport().Select(a_);
    Viewport().setFocus();
    QTest::keyClick(&Viewport(), Qt::Key_Delete);
    EXPECT_FALSE(tsxhost::IsLive(a_));
    EXPECT_EQ(tsxGetCurrentSelection(), 0u);
    EXPECT_TRUE(Host().StatusText().startsWith(QStringLiteral("Deleted")));
    // Nothing left to delete: said so, nothing else goes.
    const std::size_t count = tsxhost::ObjectCount();
    QTest::keyClick(&Viewport(), Qt::Key_Delete);
    EXPECT_EQ(tsxhost::ObjectCount(), count);
    EXPECT_EQ(Host().StatusText(), QStringLiteral("Nothing is selected to delete"));
}
