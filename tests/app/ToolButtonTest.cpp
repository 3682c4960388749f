/*
 * Drives a tool button backed by a loaded module and checks which of the module's counters move on
 * left clicks, right clicks and deactivation. The fixture opens the module, then puts the button
 * into one group with a plain checkable button, so that choosing one unchecks the other. Expected
 * counts are absolute and therefore rely on the counters standing at zero when a case begins. The
 * last case uses another module and looks only at the tooltip and icon.
 */
#include "AppTestSupport.h"
#include "PluginModule.h"
#include "ToolButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace edhost;

struct Counts {
    int left, deactivations, right;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << "{left " << c.left << ", deactivations " << c.deactivations << ", right " << c.right << "}";
}

Counts FixtureCounts()
{
    // Filled by position, so the order must follow the fields of Counts.
    return {FixtureCount("fixtureLeftClicks"), FixtureCount("fixtureDeactivations"), FixtureCount("fixtureRightClicks")};
}

class ToolButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        module = PluginModule::Open(FixtureModule, &error);
        // A failure here skips the case but not TearDown, where deleting the still null button
        // does nothing.
        ASSERT_NE(module, nullptr) << error;
        button = new TsxToolButton(*module, &bar);
        other = new QToolButton(&bar);
        other->setCheckable(true);
        other->move(60, 0);
        group.addButton(button);
        group.addButton(other);
        bar.resize(120, 50);
        bar.show();
    }

    void TearDown() override
    {
        // The button was built on the module, so it goes first; left to its parent bar, it would
        // outlive the module.
        delete button;
        module.reset();
    }

    void RightClick()
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
    }

    std::unique_ptr<PluginModule> module;
    QWidget bar;
    QButtonGroup group;
    TsxToolButton* button = nullptr;
    QToolButton* other = nullptr;
};

TEST_F(ToolButtonTest, LeftClicksActivateAndKeepTheButtonDown)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(FixtureCounts(), (Counts{2, 0, 0}));
    EXPECT_TRUE(button->isChecked());
}

TEST_F(ToolButtonTest, RightClickGoesToTheModuleAlone)
{
    RightClick();
    EXPECT_EQ(FixtureCounts(), (Counts{0, 0, 1}));
    EXPECT_FALSE(button->isChecked());
}

TEST_F(ToolButtonTest, ChoosingAnotherToolDeactivatesOnce)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(FixtureCounts(), (Counts{1, 1, 0}));
    EXPECT_FALSE(button->isChecked());
}

TEST_F(ToolButtonTest, ClosingDeactivatesOnceWhetherOrNotTheToolIsActive)
{
    QTest::mouseClick(button, Qt::LeftButton);
    button->Deactivate();
    EXPECT_EQ(FixtureCounts(), (Counts{1, 1, 0}));
    // Deactivate reaches the module even when the tool is already inactive: the count goes from 1
    // to 2.
    button->Deactivate();
    EXPECT_EQ(FixtureCounts(), (Counts{1, 2, 0}));
}

TEST(ToolButtonLook, ShowsTheModulesBitmapAndDescription)
{
    std::string error;
    const auto module = PluginModule::Open(RealModule, &error);
    ASSERT_NE(module, nullptr) << error;
    TsxToolButton button(*module);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Kilnworks Tsx from Quorvane"));
    EXPECT_EQ(button.iconSize(), QSize(34, 34));
    const QImage picture = button.icon().pixmap(34, 34).toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
}

} // namespace
