/*
 * Drives the pointer calls and compares their results with what Qt reports: the override cursor
 * for showing and hiding, and the widget's own mapping for coordinates. The display count and the
 * pointer position outlive a single call, so the order of calls within a test matters.
 */
#include "PointerCalls.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// These calls need a GUI application; the first test that runs makes one
// for the rest of the run, on the offscreen platform unless told otherwise.
class PointerCallsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance())
            return;
        // The final 0 keeps a platform already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps referring to argc and argv for as long as it lives, hence the
        // statics.
        static int argc = 1;
        static char name[] = "test-platform";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};

TEST_F(PointerCallsTest, DisplayCountHidesThePointerWhileNegative)
{
    EXPECT_EQ(ShowCursor(false), -1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Above zero the pointer simply stays shown.
    EXPECT_EQ(ShowCursor(true), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Brings the count from 1 back to 0, the value this test started from.
    EXPECT_EQ(ShowCursor(false), 0);
}

TEST_F(PointerCallsTest, PositionSetIsPositionRead)
{
    // Two different places, so a fixed answer cannot pass.
    for (const QPoint& wanted : {QPoint(123, 45), QPoint(7, 300)}) {
        ASSERT_TRUE(SetCursorPos(wanted.x(), wanted.y()));
        QPoint read;
        ASSERT_TRUE(GetCursorPos(read));
        EXPECT_EQ(read, wanted);
    }
}

TEST_F(PointerCallsTest, ClientToScreenAddsTheWidgetsPlace)
{
    QWidget window;
    window.setGeometry(200, 150, 120, 100);
    auto* child = new QWidget(&window);
    child->setGeometry(10, 20, 30, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    // The child sits at (10, 20), so its point (3, 4) is (13, 24) from the window's origin. The
    // origin is asked for after showing, since the window may not land where it was put.
    EXPECT_EQ(ClientToScreen(child, QPoint(3, 4)), origin + QPoint(13, 24));
    EXPECT_EQ(ClientToScreen(nullptr, QPoint(3, 4)), QPoint(3, 4));
}

} // namespace
