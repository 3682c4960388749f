// Picking and placing objects by hand in the viewport, and the camera
// gestures. A cube far from the particles' playground keeps the cases clear
// of whatever earlier runs left in the scene.
#include "GuiTestSupport.h"

#include "CameraNavigation.h"
#include "MoveHandle.h"
#include "ObjectDrag.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace guitest;

namespace {

const QVector3D kAway(40.0f, 40.0f, 0.0f);

class ViewportInteraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host().AddObject(edgui::Primitive::Cube);
        cube_ = made_.Add(tsxGetCurrentSelection());
        ASSERT_NE(cube_, 0u);
        TVec3f at{kAway.x(), kAway.y(), kAway.z()};
        tsxGNodeSetLocation(cube_, &at);
        LookAt(kAway, 6.0f);
    }

    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(&Viewport(), Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&Viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(&Viewport(), Qt::LeftButton, modifiers, to);
    }

    // Beside the cube, on nothing.
    QPoint EmptySpot() const { return PixelOf(kAway) + QPoint(0, -150); }

    MadeObjects made_;
    tsxHANDLE cube_ = 0;
};

} // namespace

TEST_F(ViewportInteraction, ClickingSelectsWhatIsUnderThePointer)
{
    QTest::mouseClick(&Viewport(), Qt::LeftButton, Qt::NoModifier, EmptySpot());
    EXPECT_EQ(tsxGetCurrentSelection(), 0u);
    QTest::mouseClick(&Viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(kAway));
    EXPECT_EQ(tsxGetCurrentSelection(), cube_);
    EXPECT_EQ(LocationOf(cube_), kAway) << "a click is no drag";
}

// Each way of moving ends with the cube under the pointer's end, or turned
// by the pointer's travel.
TEST_F(ViewportInteraction, DraggingPlacesTheSelection)
{
    const QPoint start = PixelOf(kAway);
    Drag(start, start + QPoint(80, 30));
    EXPECT_EQ(tsxGetCurrentSelection(), cube_) << "pressing on the cube selects it";
    const QPoint afterPlainDrag = PixelOf(LocationOf(cube_));
    EXPECT_LE((afterPlainDrag - (start + QPoint(80, 30))).manhattanLength(), 2);

    // Ctrl+drag from anywhere moves the selection by the pointer's travel.
    Drag(EmptySpot(), EmptySpot() + QPoint(-50, 0), Qt::ControlModifier);
    EXPECT_LE((PixelOf(LocationOf(cube_)) - (afterPlainDrag + QPoint(-50, 0))).manhattanLength(), 2);

    // Along the x arrow: only x changes, and it grows towards the tip.
    const QVector3D beforeAxis = LocationOf(cube_);
    const edgui::MoveHandle handle = edgui::HandleFor(cube_, Viewport().GetCamera(), Viewport().size());
    const QPoint onArrow = PixelOf((handle.origin + handle.Tip(0)) * 0.5f);
    const QPoint tipward = PixelOf(handle.Tip(0)) - PixelOf(handle.origin);
    Drag(onArrow, onArrow + tipward);
    const QVector3D afterAxis = LocationOf(cube_);
    EXPECT_NEAR(afterAxis.x() - beforeAxis.x(), handle.length, handle.length * 0.1f);
    EXPECT_FLOAT_EQ(afterAxis.y(), beforeAxis.y());
    EXPECT_FLOAT_EQ(afterAxis.z(), beforeAxis.z());

    // Alt+drag turns about z through the location, which stays.
    const float turnBefore = tsxhost::PlacementOf(cube_).rotation.z;
    Drag(EmptySpot(), EmptySpot() + QPoint(60, 0), Qt::AltModifier);
    EXPECT_NEAR(tsxhost::PlacementOf(cube_).rotation.z - turnBefore, 60 * edgui::kTurnRadiansPerPixel, 1e-3);
    EXPECT_LE((LocationOf(cube_) - afterAxis).length(), 1e-4f);
}

TEST_F(ViewportInteraction, DeleteRemovesTheSelection)
{
    Viewport().setFocus();
    QTest::keyClick(&Viewport(), Qt::Key_Delete);
    EXPECT_FALSE(tsxhost::IsLive(cube_));
    EXPECT_EQ(tsxGetCurrentSelection(), 0u);
    EXPECT_TRUE(Host().StatusText().startsWith(QStringLiteral("Deleted")));
    // Nothing left to delete: said so, nothing else goes.
    const std::size_t count = tsxhost::ObjectCount();
    QTest::keyClick(&Viewport(), Qt::Key_Delete);
    EXPECT_EQ(tsxhost::ObjectCount(), count);
    EXPECT_EQ(Host().StatusText(), QStringLiteral("Nothing is selected to delete"));
}

TEST_F(ViewportInteraction, CameraGesturesLeaveTheSceneAlone)
{
    QTest::mouseClick(&Viewport(), Qt::LeftButton, Qt::NoModifier, EmptySpot());
    const Camera start = Viewport().GetCamera();
    Drag(EmptySpot(), EmptySpot() + QPoint(100, 0));
    EXPECT_NEAR(Viewport().GetCamera().yawDegrees, start.yawDegrees - 100 * edgui::kOrbitDegreesPerPixel, 1e-3);
    EXPECT_EQ(Viewport().GetCamera().target, start.target);

    // Shift+drag pans: the point at the target's depth follows the pointer.
    const QPoint before = PixelOf(kAway);
    Drag(EmptySpot(), EmptySpot() + QPoint(40, 25), Qt::ShiftModifier);
    EXPECT_LE((PixelOf(kAway) - (before + QPoint(40, 25))).manhattanLength(), 2);

    const float distance = Viewport().GetCamera().distance;
    QWheelEvent wheel(QPointF(EmptySpot()), Viewport().mapToGlobal(QPointF(EmptySpot())), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Viewport(), &wheel);
    EXPECT_NEAR(Viewport().GetCamera().distance, distance * edgui::kZoomPerWheelStep * edgui::kZoomPerWheelStep, 1e-3);

    // F frames everything drawn: the cube comes into the view.
    Viewport().setFocus();
    QTest::keyClick(&Viewport(), Qt::Key_F);
    const QPoint framed = PixelOf(kAway);
    EXPECT_TRUE(Viewport().rect().contains(framed));
    EXPECT_EQ(LocationOf(cube_), kAway);
}
