#include "FloatControl.h"
#include "ModuleTest.h"

#include <QPointer>

namespace {

constexpr uint32_t DefaultMxcsr = 0x1F80;
constexpr uint16_t DefaultX87 = 0x037F;

// Loading and unloading under the test's own control, with a main view.
class LoadAndUnload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadedModule::IsMapped());
        mainView = ShownMainView();
        tsxhost::SetMainViewWindow(mainView.get());
    }

    void TearDown() override
    {
        module.Unload();
        tsxhost::SetMainViewWindow(nullptr);
        edplatform::WriteMxcsr(DefaultMxcsr);
        edplatform::WriteX87ControlWord(DefaultX87);
    }

    LoadedModule module;
    std::unique_ptr<QWidget> mainView;
};

#if defined(__x86_64__) || defined(__i386__)
TEST_F(LoadAndUnload, LoadingSetsTheFloatingPointStateOfThePlugin)
{
    // Round toward zero, flush to zero, a pending zero-divide flag; x87
    // rounding toward zero and 53-bit precision.
    edplatform::WriteMxcsr(0x7F80 | 0x8000 | 0x04);
    edplatform::WriteX87ControlWord(0x0E7F);
    ASSERT_EQ(module.Load(), "");
    EXPECT_EQ(edplatform::ReadMxcsr(), 0x1F80u);
    EXPECT_EQ(edplatform::ReadX87ControlWord() & ~edplatform::X87ReservedBits, 0x133F & ~edplatform::X87ReservedBits);
}
#endif

TEST_F(LoadAndUnload, UnloadingDestroysThePanelsAndLetsGoOfTheMainView)
{
    ASSERT_EQ(module.Load(), "");
    module.leftClick();
    QPointer<QWidget> window = TheToolWindow();
    ASSERT_FALSE(window.isNull());
    module.Unload();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(ToolWindows().isEmpty());
    EXPECT_FALSE(LoadedModule::IsMapped());
    EXPECT_TRUE(mainView->isVisible());
    EXPECT_TRUE(mainView->findChildren<QWidget*>().isEmpty());
}

// A host that deactivates the tool while the module is being finalized (here:
// when it sees the tool window go) reaches nothing.
TEST_F(LoadAndUnload, DeactivationDuringFinalizationDoesNothing)
{
    ASSERT_EQ(module.Load(), "");
    module.leftClick();
    QWidget* window = TheToolWindow();
    ASSERT_NE(window, nullptr);
    int lateDeactivations = 0;
    const LoadedModule::VoidFn deactivate = module.deactivate;
    QObject::connect(window, &QObject::destroyed, [&] {
        deactivate();
        ++lateDeactivations;
    });
    module.Unload();
    EXPECT_EQ(lateDeactivations, 1);
    EXPECT_TRUE(ToolWindows().isEmpty());
}

TEST_F(LoadAndUnload, AReloadedModuleStartsAfresh)
{
    ASSERT_EQ(module.Load(), "");
    module.leftClick();
    module.Unload();
    ASSERT_EQ(module.Load(), "");
    EXPECT_TRUE(ToolWindows().isEmpty());
    EXPECT_EQ(module.leftClick(), 0);
    EXPECT_NE(TheToolWindow(), nullptr);
}

} // namespace
