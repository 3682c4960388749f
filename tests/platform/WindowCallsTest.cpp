/*
 * Tests the window calls on real Qt widgets: walking child windows through a callback, raising,
 * measuring, forced painting and copying pixels between device contexts. The enumeration tests
 * share one fixture tree and pass a Visit through the integer parameter to log the names met. The
 * copy tests paint a window whose colours encode position, so a pixel in the bitmap shows which
 * source pixel it came from. A context from GetDC is given back with ReleaseDC, one made for a
 * bitmap with DeleteDC.
 */
#include "WindowCalls.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QWidget* Child(QWidget* parent, const char* name, QRect geometry = QRect(0, 0, 10, 10))
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// What the callback logs and how it should behave. It travels as an integer, so it must stay alive
// until the enumeration returns.
struct Visit {
    std::vector<std::string> names;
    std::string stopAt;
    QWidget* destroyOnFirst = nullptr;
};

bool Record(WindowHandle window, std::intptr_t param)
{
    auto* visit = reinterpret_cast<Visit*>(param);
    visit->names.push_back(window->objectName().toStdString());
    if (visit->destroyOnFirst != nullptr) {
        // Deleting a child also takes it out of its parent, so the tree does not delete it again
        // later. The pointer is then cleared so that later visits delete nothing.
        delete visit->destroyOnFirst;
        visit->destroyOnFirst = nullptr;
    }
    // False ends the walk. The name is logged first, so the window stopped at is still in the
    // list.
    return visit->names.back() != visit->stopAt;
}

// root ─┬ a ─┬ a1
//       │    └ a2 ── a2x
//       ├ (tool window, owned, with a child)
//       └ b ── b1
class ChildWindowTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QWidget>();
        a = Child(root.get(), "a");
        Child(a, "a1");
        a2 = Child(a, "a2");
        Child(a2, "a2x");
        // The window flag makes this a top-level window although root is its parent. Root still
        // deletes it, but the enumeration must skip it together with its child.
        auto* owned = new QWidget(root.get(), Qt::Window);
        owned->setObjectName("owned");
        Child(owned, "inside-owned");
        b = Child(root.get(), "b");
        b1 = Child(b, "b1");
    }

    // Works on its own copy of the visit and returns the names. The call is expected to report
    // success even when the callback ends the walk early.
    std::vector<std::string> Enumerate(Visit visit = {})
    {
        EXPECT_TRUE(EnumChildWindows(root.get(), Record, reinterpret_cast<std::intptr_t>(&visit)));
        return visit.names;
    }

    std::unique_ptr<QWidget> root;
    QWidget* a = nullptr;
    QWidget* a2 = nullptr;
    QWidget* b = nullptr;
    QWidget* b1 = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ChildWindowTree, EnumeratesDescendantsDepthFirstInChildOrderPassingOverOwnedWindows)
{
    EXPECT_EQ(Enumerate(), (Names{"a", "a1", "a2", "a2x", "b", "b1"}));
}

TEST_F(ChildWindowTree, StopsWhenTheCallbackSaysSo)
{
    Visit visit;
    visit.stopAt = "a2";
    EXPECT_EQ(Enumerate(visit), (Names{"a", "a1", "a2"}));
}

TEST_F(ChildWindowTree, PassesOverAWindowDestroyedBeforeItsTurn)
{
    Visit visit;
    // b1 is the last in order and is deleted while "a" is being visited, so a list of windows
    // gathered beforehand would still hold it.
    visit.destroyOnFirst = b1;
    EXPECT_EQ(Enumerate(visit), (Names{"a", "a1", "a2", "a2x", "b"}));
}

TEST_F(ChildWindowTree, RefusesAMissingParentOrCallback)
{
    Visit visit;
    EXPECT_FALSE(EnumChildWindows(nullptr, Record, reinterpret_cast<std::intptr_t>(&visit)));
    EXPECT_FALSE(EnumChildWindows(root.get(), nullptr, 0));
    EXPECT_TRUE(visit.names.empty());
}

TEST_F(ChildWindowTree, BringingToTopPutsTheWindowAboveItsSiblings)
{
    b->setGeometry(0, 0, 10, 10); // a and b overlap; b, made later, is on top
    root->resize(20, 20);
    // childAt gives the deepest widget at the point, here b1, so its parent is the one compared.
    // After raising a, the hit may likewise be a or something inside it.
    ASSERT_EQ(root->childAt(5, 5)->parentWidget(), b);
    EXPECT_TRUE(BringWindowToTop(a));
    EXPECT_TRUE(a->isAncestorOf(root->childAt(5, 5)) || root->childAt(5, 5) == a);
    EXPECT_FALSE(BringWindowToTop(nullptr));
}

TEST(ClientRect, IsTheWidgetsSizeAtTheOrigin)
{
    QWidget window;
    window.resize(80, 90);
    // Starts with sevens so that the zeros below must have been written by the call.
    TRect rect{7, 7, 7, 7};
    ASSERT_TRUE(GetClientRect(&window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 80);
    EXPECT_EQ(rect.bottom, 90);
}

TEST(ClientRect, FailsForNullAndDestroyedWindowsLeavingTheRectAlone)
{
    auto* gone = new QWidget;
    delete gone;
    QWidget live;
    for (WindowHandle window : {static_cast<QWidget*>(nullptr), gone}) {
        TRect rect{1, 2, 3, 4};
        EXPECT_FALSE(GetClientRect(window, &rect));
        EXPECT_EQ(rect.right, 3);
    }
    EXPECT_FALSE(GetClientRect(&live, nullptr));
}

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(UpdateWindow, PaintsBeforeReturning)
{
    PaintCounter window;
    window.resize(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int before = window.paints;
    EXPECT_TRUE(UpdateWindow(&window));
    // Read straight after the call with no event processing between, so the paint must have
    // happened inside it.
    EXPECT_EQ(window.paints, before + 1);
    EXPECT_FALSE(UpdateWindow(nullptr));
}

// A window whose every pixel tells where it is: red = x, green = y.
class Gradient : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                // Colour parts stop at 255; the 80 by 90 window used here stays well below that.
                painter.setPen(QColor(x, y, 0));
                painter.drawPoint(x, y);
            }
    }
};

class Blit : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(80, 90);
        // The gradient has no blue in it, so a blue pixel is one the copy did not touch.
        bitmap.fill(Qt::blue);
    }

    Gradient window;
    QImage bitmap{76, 74, QImage::Format_RGB32};
};

TEST_F(Blit, CopiesTheBlockOfTheWindowsClientArea)
{
    DCHandle source = GetDC(&window);
    DCHandle destination = CreateBitmapDC(&bitmap);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(BitBlt(destination, 0, 0, 76, 74, source, 2, 14, SRCCOPY));
    EXPECT_EQ(ReleaseDC(&window, source), 1);
    DeleteDC(destination);
    // Opposite corners and a point inside. Bitmap (75, 73) comes from window (77, 87), still
    // within 80 by 90.
    for (QPoint p : {QPoint(0, 0), QPoint(75, 73), QPoint(30, 40)})
        EXPECT_EQ(bitmap.pixelColor(p), QColor(p.x() + 2, p.y() + 14, 0)) << p.x() << "," << p.y();
}

TEST_F(Blit, IncludesChildWindows)
{
    auto* child = new QWidget(&window);
    child->setGeometry(10, 20, 5, 5);
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::white);
    child->setPalette(palette);
    DCHandle source = GetDC(&window);
    DCHandle destination = CreateBitmapDC(&bitmap);
    EXPECT_TRUE(BitBlt(destination, 0, 0, 76, 74, source, 2, 14, SRCCOPY));
    ReleaseDC(&window, source);
    DeleteDC(destination);
    // The child covers window columns 10 to 14 and rows 20 to 24, which land on bitmap columns 8
    // to 12 and rows 6 to 10.
    EXPECT_EQ(bitmap.pixelColor(10 - 2, 20 - 14), QColor(Qt::white));
}

TEST_F(Blit, LeavesTheDestinationAloneOutsideTheSource)
{
    DCHandle source = GetDC(&window);
    DCHandle destination = CreateBitmapDC(&bitmap);
    // The block asked for covers columns 70 to 145 and rows -4 to 69. Only columns 70 to 79 and
    // rows 0 to 69 exist, and they land on bitmap columns 0 to 9 and rows 4 to 73. A partial
    // overlap still counts as success.
    EXPECT_TRUE(BitBlt(destination, 0, 0, 76, 74, source, 70, -4, SRCCOPY));
    ReleaseDC(&window, source);
    DeleteDC(destination);
    EXPECT_EQ(bitmap.pixelColor(0, 3), QColor(Qt::blue));   // above the window
    EXPECT_EQ(bitmap.pixelColor(0, 4), QColor(70, 0, 0));  // its top-left block
    EXPECT_EQ(bitmap.pixelColor(9, 4), QColor(79, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(10, 4), QColor(Qt::blue)); // right of it
}

TEST_F(Blit, RefusesWhatItCannotDo)
{
    DCHandle source = GetDC(&window);
    DCHandle destination = CreateBitmapDC(&bitmap);
    EXPECT_FALSE(BitBlt(destination, 0, 0, 76, 74, source, 0, 0, 0x00EE0086)); // not a plain copy
    EXPECT_FALSE(BitBlt(destination, 0, 0, 0, 74, source, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(source, 0, 0, 76, 74, destination, 0, 0, SRCCOPY)); // into a window
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 76, 74, source, 0, 0, SRCCOPY));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(ReleaseDC(nullptr, source), 0); // not this window's context: kept
    // The refused release above left the context valid, so it can still be given back with the
    // right window.
    EXPECT_EQ(ReleaseDC(&window, source), 1);
    DeleteDC(destination);
}

TEST(DeviceContext, NoneForAMissingWindowAndAStaleOneCopiesNothing)
{
    EXPECT_EQ(GetDC(nullptr), nullptr);
    auto* window = new QWidget;
    window->resize(10, 10);
    DCHandle stale = GetDC(window);
    delete window;
    QImage bitmap(4, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    DCHandle destination = CreateBitmapDC(&bitmap);
    EXPECT_FALSE(BitBlt(destination, 0, 0, 4, 4, stale, 0, 0, SRCCOPY));
    // The deleted window's address serves only to match the context to its owner.
    EXPECT_EQ(ReleaseDC(window, stale), 1); // given back though its window is gone
    DeleteDC(destination);
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::blue));
}

} // namespace
