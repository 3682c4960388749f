/*
 * Works a knob on a really shown window through its setters, simulated mouse and keys, and checks
 * its state, its notifications and the pixels of its face. The tests lean on a default range of 0
 * to 20. In a drag, the press fixes an anchor and hides the pointer, a move is measured from that
 * anchor and the pointer is put back on it, and the release shows the pointer again. Because an
 * assignment notifies even when the position stays the same, tests that count changes clear the
 * log after their setup.
 */
#include "Image.h"
#include "Knob.h"
#include "KnobTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A knob on a shown window, with no image: its face is 48 × 48.
class KnobTest : public ::testing::Test {
protected:
    KnobTest() : knob(new TKnob(window.get()))
    {
        knob->move(20, 20);
        knob->OnChange = log.Recorder("change");
        knob->show();
    }

    // Sends the whole movement as one move event, measured from the anchor. The release is given
    // at the anchor, where a drag pins the pointer.
    void DragBy(QPoint anchor, QPoint movement)
    {
        QTest::mousePress(knob, Qt::LeftButton, {}, anchor);
        QTest::mouseMove(knob, anchor + movement);
        QTest::mouseRelease(knob, Qt::LeftButton, {}, anchor);
    }

    // The grab renders the face on the spot, so the pixel shows the current state without waiting
    // for a paint event.
    QColor FacePixel(QPoint at) const { return knob->Face()->grab().toImage().pixelColor(at); }

    // The log outlives the window: closing it still notifies.
    EventLog log;
    ShownWindow window;
    TKnob* knob;
};

TEST_F(KnobTest, PositionIsClampedAndEveryAssignmentNotifies)
{
    knob->setPosition(25);
    EXPECT_EQ(knob->Position(), 20);
    EXPECT_EQ(log.Count("change"), 1u);
    // The position is already 20, yet the assignment notifies again.
    knob->setPosition(20);
    EXPECT_EQ(log.Count("change"), 2u);
    knob->setPosition(-3);
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_EQ(log.Count("change"), 3u);
}

TEST_F(KnobTest, RangeEndsCrossingTheOtherEndAreIgnored)
{
    knob->setPosition(15);
    log.entries.clear();
    // A minimum above the maximum of 20 is dropped whole: no swap, no clamp, no notification.
    knob->setMin(30);
    EXPECT_EQ(knob->Min(), 0);
    EXPECT_EQ(knob->Position(), 15);
    EXPECT_TRUE(log.entries.empty());
    // An accepted end pulls the position along, here from 15 to 10, in a single notification.
    knob->setMax(10);
    EXPECT_EQ(knob->Max(), 10);
    EXPECT_EQ(knob->Position(), 10);
    EXPECT_EQ(log.Count("change"), 1u);
    // Position 10 is still inside the range, but an accepted end notifies anyway.
    knob->setMin(-5);
    EXPECT_EQ(knob->Min(), -5);
    EXPECT_EQ(log.Count("change"), 2u);
    knob->setMax(-6);
    EXPECT_EQ(knob->Max(), 10);
    EXPECT_EQ(log.Count("change"), 2u);
}

TEST_F(KnobTest, ValueScalesRoundsAndClamps)
{
    knob->setMax(100000);
    knob->setDivider(1000);
    const struct {
        float value;
        int32_t position;
    } cases[] = {{0.3f, 300}, {150.0f, 100000}, {1e30f, 100000}, {-1.0f, 0}, {0.0025f, 2}, {0.0035f, 4}};
    // Scaling comes first and the clamp last: 150 × 1000 = 150000 ends at 100000. 0.0025 and
    // 0.0035 scale to about 2.5 and 3.5 and land on 2 and 4.
    for (const auto& c : cases) {
        log.entries.clear();
        knob->setValue(c.value);
        EXPECT_EQ(knob->Position(), c.position) << c.value;
        EXPECT_EQ(log.Count("change"), 1u);
    }
    knob->setPosition(300);
    EXPECT_EQ(knob->Value(), 0.3f);
}

TEST_F(KnobTest, ValueSaturatesToTheInt32Range)
{
    // With the range opened to all of int32_t, the range clamp cannot hide an overflow in the
    // conversion, so the saturation itself is tested.
    knob->setMin(std::numeric_limits<int32_t>::min());
    knob->setMax(std::numeric_limits<int32_t>::max());
    knob->setValue(1e30f);
    EXPECT_EQ(knob->Position(), std::numeric_limits<int32_t>::max());
    knob->setValue(-1e30f);
    EXPECT_EQ(knob->Position(), std::numeric_limits<int32_t>::min());
}

TEST_F(KnobTest, ValueWithoutAStepCountLeavesTheKnobAlone)
{
    knob->setPosition(7);
    // With both factors zero, the value 0 scales to 0 × 0 ÷ 0, which is no number, so nothing is
    // assigned and nobody is notified.
    knob->setDivider(0);
    knob->setMultiplier(0);
    log.entries.clear();
    knob->setValue(0.0f);
    EXPECT_EQ(knob->Position(), 7);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(KnobTest, RevolutionsSetTheSweep)
{
    const struct {
        int32_t turns, sweep, readBack;
    } cases[] = {{0, 270, 0}, {1, 630, 1}, {2, 990, 2}, {-1, -90, 0}, {-2, -450, -1}};
    // The sweep is 270 + 360 × turns. Reading back matches the sweep divided by 360 and truncated
    // toward zero, so −1 turn gives −90 and reads back as 0.
    for (const auto& c : cases) {
        knob->setRevolutions(c.turns);
        EXPECT_EQ(knob->Sweep(), c.sweep);
        EXPECT_EQ(knob->Revolutions(), c.readBack);
    }
}

TEST_F(KnobTest, EmptyRangePutsTheDotLeftOfTheCentre)
{
    knob->setCenterX(24);
    knob->setCenterY(20);
    knob->setRadius(10);
    knob->setDotSize(3);
    // Minimum and maximum are now both 0, so the angle is 0 and the offset is the full radius to
    // the left.
    knob->setMax(0);
    // Centre (CenterX − Radius, CenterY); edges at ±DotSize, right and
    // bottom exclusive: pixels 11..16 across.
    EXPECT_EQ(knob->DotRect(), QRect(11, 17, 6, 6));
    const QImage face = knob->Face()->grab().toImage();
    EXPECT_EQ(face.pixelColor(13, 19), QColor(255, 0, 0));
    // Starting from opposite extremes means that a row without any dot pixel fails both checks
    // below.
    int leftmost = face.width();
    int rightmost = -1;
    for (int x = 0; x < face.width(); ++x) {
        // Row 19 runs through the dot. Its black and red pixels together give the painted width,
        // to be compared with the computed rectangle.
        if (face.pixelColor(x, 19) == QColor(Qt::black) || face.pixelColor(x, 19) == QColor(255, 0, 0)) {
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_EQ(leftmost, 11);
    EXPECT_EQ(rightmost, 16);
}

TEST_F(KnobTest, DotColourShowsTheState)
{
    knob->setCenterX(24);
    knob->setCenterY(24);
    knob->setPosition(10); // half-way: the dot straight above the centre
    const QPoint dotMiddle = knob->DotRect().center();
    EXPECT_EQ(FacePixel(dotMiddle), QColor(255, 0, 0));
    // The press lands away from the dot: the colour follows the drag, not a hit on the dot itself.
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(FacePixel(dotMiddle), QColor(0, 255, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(FacePixel(dotMiddle), QColor(255, 0, 0));
    knob->setEnabled(false);
    EXPECT_EQ(FacePixel(dotMiddle), QColor(192, 192, 192));
}

TEST_F(KnobTest, FaceRepaintsAtOnceOnPositionAndLaterOnOtherChanges)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            // Returning false passes the event on, so the face still paints.
            return false;
        }
    } counter;
    // Lets the paints left over from showing the window run before the counting begins.
    QCoreApplication::processEvents();
    knob->Face()->installEventFilter(&counter);
    knob->setPosition(3);
    // No event loop has run since the assignment, so this paint happened inside setPosition. The
    // centre set next only schedules one.
    EXPECT_EQ(counter.paints, 1);
    knob->setCenterX(20);
    EXPECT_EQ(counter.paints, 1);
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 2);
}

TEST_F(KnobTest, ImageGivesTheFaceItsSizeAndIsDrawnUnderTheDot)
{
    TImage image;
    QPixmap blue(32, 32);
    blue.fill(QColor(0, 0, 255));
    image.setAutoSize(true);
    image.setPicture(blue);
    // With auto-size off, the image sets the size of the face but leaves the knob at 60 × 60;
    // turning it on shrinks the knob to the image.
    knob->setAutoSize(false);
    knob->resize(60, 60);
    knob->setImage(&image);
    EXPECT_EQ(knob->Face()->size(), QSize(32, 32));
    EXPECT_EQ(knob->size(), QSize(60, 60));
    knob->setAutoSize(true);
    EXPECT_EQ(knob->size(), QSize(32, 32));
    knob->setCenterX(17);
    knob->setCenterY(15);
    knob->setRadius(10);
    knob->setDotSize(3);
    // At position 0 the dot centres on (10, 21), well clear of this corner, so the image shows
    // through here.
    EXPECT_EQ(FacePixel(QPoint(1, 1)), QColor(0, 0, 255));
    EXPECT_EQ(FacePixel(knob->DotRect().center()), QColor(255, 0, 0));
}

TEST_F(KnobTest, DragHidesThePointerAndPinsItToTheAnchor)
{
    knob->setMax(100);
    const QPoint anchor(10, 12);
    QTest::mousePress(knob, Qt::LeftButton, {}, anchor);
    // Asserted rather than expected, because the next line dereferences the cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_TRUE(knob->Dragging());
    EXPECT_EQ(knob->Anchor(), anchor);

    // The pointer is put elsewhere first, so finding it on the anchor afterwards proves that the
    // move brought it back.
    QCursor::setPos(5, 5);
    QTest::mouseMove(knob, anchor + QPoint(6, 0));
    EXPECT_EQ(knob->Position(), 6);
    EXPECT_EQ(QCursor::pos(), knob->mapToGlobal(anchor));

    // A move the drag does not count leaves the pointer where it is.
    QCursor::setPos(5, 5);
    // Delivers any move event caused by placing the pointer before the log is cleared.
    QCoreApplication::processEvents();
    log.entries.clear();
    // Two pixels up is not more than three over a horizontal 0, so the delta is 0 and nothing is
    // assigned.
    QTest::mouseMove(knob, anchor + QPoint(0, -2));
    EXPECT_EQ(QCursor::pos(), QPoint(5, 5));
    EXPECT_TRUE(log.entries.empty());

    QTest::mouseRelease(knob, Qt::LeftButton, {}, anchor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(knob->Dragging());
}

TEST_F(KnobTest, DragCountsVerticalOnlyWhenItClearlyDominates)
{
    knob->setMin(-100);
    knob->setMax(100);
    const struct {
        int right, up, steps;
    } cases[] = {{5, 10, 10}, {4, 6, 4}, {0, -4, -4}, {-7, 1, -7}};
    for (const auto& c : cases) {
        // A drag adds to the position it starts from, so each row begins at 0.
        knob->setPosition(0);
        DragBy(QPoint(20, 20), QPoint(c.right, -c.up));
        EXPECT_EQ(knob->Position(), c.steps) << c.right << " right, " << c.up << " up";
    }
}

TEST_F(KnobTest, CoarseGranularityLosesShortMovesButStillNotifies)
{
    knob->setGranularity(5);
    knob->setPosition(10);
    log.entries.clear();
    const QPoint anchor(10, 10);
    QTest::mousePress(knob, Qt::LeftButton, {}, anchor);
    // Each move gives 3 / 5 = 0 steps and the remainder is not carried over, so nine pixels in all
    // move nothing. Each one still assigns the position and notifies.
    for (int move = 0; move < 3; ++move)
        QTest::mouseMove(knob, anchor + QPoint(3, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, anchor);
    EXPECT_EQ(knob->Position(), 10);
    EXPECT_EQ(log.Count("change"), 3u);
}

TEST_F(KnobTest, NegativeGranularityMultipliesEachPixel)
{
    knob->setMax(500);
    knob->setGranularity(-5);
    DragBy(QPoint(10, 10), QPoint(3, 0));
    EXPECT_EQ(knob->Position(), 15);
}

TEST_F(KnobTest, MouseEventsAreRaisedAfterTheKnobsOwnHandling)
{
    knob->setMax(100);
    // The three variables start with the opposite of what is expected, so a handler that never
    // runs fails the test.
    bool draggingAtDown = false;
    int32_t positionAtMove = -1;
    bool draggingAtUp = true;
    knob->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        draggingAtDown = knob->Dragging();
    };
    knob->OnMouseMove = [&](QObject*, Qt::KeyboardModifiers, int, int) { positionAtMove = knob->Position(); };
    knob->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        draggingAtUp = knob->Dragging();
    };
    DragBy(QPoint(10, 10), QPoint(8, 0));
    EXPECT_TRUE(draggingAtDown);
    EXPECT_EQ(positionAtMove, 8);
    EXPECT_FALSE(draggingAtUp);
}

TEST_F(KnobTest, DisabledKnobIgnoresDrags)
{
    knob->setEnabled(false);
    DragBy(QPoint(10, 10), QPoint(8, 0));
    EXPECT_EQ(knob->Position(), 0);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(KnobTest, PointerComesBackWhenTheKnobIsDisabledOrDestroyedMidDrag)
{
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(10, 10));
    // No release has been sent, so disabling alone must end the drag. The override cursor belongs
    // to the whole application and would stay blank after the knob is gone.
    knob->setEnabled(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(knob->Dragging());

    knob->setEnabled(true);
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    delete knob;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The knob no longer exists, so the window receives the release of the simulated button.
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(30, 30));
}

TEST_F(KnobTest, ArrowKeysStepByOne)
{
    knob->setFocus();
    knob->setPosition(5);
    log.entries.clear();
    QTest::keyClick(knob, Qt::Key_Up);
    EXPECT_EQ(knob->Position(), 6);
    QTest::keyClick(knob, Qt::Key_Down);
    QTest::keyClick(knob, Qt::Key_Down);
    EXPECT_EQ(knob->Position(), 4);
    // Left does not step the knob and does not notify: the three changes counted come from one Up
    // and two Downs.
    QTest::keyClick(knob, Qt::Key_Left);
    EXPECT_EQ(knob->Position(), 4);
    EXPECT_EQ(log.Count("change"), 3u);
    knob->setPosition(20);
    // At the maximum the step is clamped away, but the key still notifies, as the fifth change.
    QTest::keyClick(knob, Qt::Key_Up);
    EXPECT_EQ(knob->Position(), 20);
    EXPECT_EQ(log.Count("change"), 5u);
}

TEST_F(KnobTest, DoubleClickSendsTheKnobHome)
{
    // Home is the minimum; setting it to 1 tells it apart from plain zero.
    knob->setMin(1);
    knob->setPosition(12);
    knob->OnDblClick = log.Recorder("double-click");
    log.entries.clear();
    const QPoint at(10, 10);
    QTest::mousePress(knob, Qt::LeftButton, {}, at);
    QTest::mouseRelease(knob, Qt::LeftButton, {}, at);
    QTest::mouseDClick(knob, Qt::LeftButton, {}, at);
    // The second press goes on as a drag until its release.
    EXPECT_TRUE(knob->Dragging());
    QTest::mouseRelease(knob, Qt::LeftButton, {}, at);
    EXPECT_EQ(knob->Position(), 1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"change", "double-click"}));
    // Press, release, double-click, release leaves the pointer shown.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
