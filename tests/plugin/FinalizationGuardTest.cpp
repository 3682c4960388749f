// The frame linked straight into the test: its state can be set here, so
// the finalization guard is seen holding while the window is still alive.
#include "TsxMain.h"
#include "TsxPlug.h"

#include "TsxHost.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class Frame : public ::testing::Test {
protected:
    void SetUp() override { tsxhost::SetMainViewWindow(nullptr); }
    void TearDown() override
    {
        TsxFinalize();
        TsxFinalized = false;
    }
};

TEST_F(Frame, DeactivationOnceFinalizationHasBegunLeavesTheWindowAlone)
{
    ASSERT_EQ(tsxOnLeftClick(), 0);
    ASSERT_FALSE(TsxMainForm.isNull());
    TsxFinalized = true;
    tsxDeactivate();
    EXPECT_TRUE(TsxMainForm->isVisible());
}

TEST_F(Frame, FinalizationDestroysThePanelsWithTheApplicationObject)
{
    ASSERT_EQ(tsxOnLeftClick(), 0);
    QPointer<TTsxMainForm> window = TsxMainForm;
    TsxFinalize();
    EXPECT_TRUE(TsxFinalized);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(TsxApplication, nullptr);
    tsxDeactivate();
    tsxOnRightClick();
}

} // namespace
