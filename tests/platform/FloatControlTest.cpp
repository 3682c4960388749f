/*
 * Puts unsuitable values straight into the SSE and x87 control registers, calls the platform
 * helpers, then reads the registers back or does arithmetic under them. The registers belong to
 * the thread and outlive a test, so the fixture restores the default values after each one. On
 * processors other than x86 none of this is compiled.
 */
#include "FloatControl.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr uint32_t DefaultMxcsr = 0x1F80;
constexpr uint16_t DefaultX87 = 0x037F;
constexpr uint32_t MxcsrFlags = 0x3F;
constexpr uint32_t ZeroDivideFlag = 0x04;

// Applied to both sides of a comparison, so reserved bits that read back differently from what was
// written do not matter.
uint16_t WithoutReserved(uint16_t controlWord)
{
    return controlWord & ~edplatform::X87ReservedBits;
}

class FloatControlTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        edplatform::WriteMxcsr(DefaultMxcsr);
        edplatform::WriteX87ControlWord(DefaultX87);
    }
};

TEST_F(FloatControlTest, PluginStateMasksEverythingAndRoundsToNearest)
{
    // Start from the opposite: round toward zero, flush to zero, a pending flag.
    edplatform::WriteMxcsr(0x7F80 | 0x8000 | ZeroDivideFlag);
    edplatform::WriteX87ControlWord(0x0C7F);
    edplatform::SetPluginFloatState();
    EXPECT_EQ(edplatform::ReadMxcsr(), edplatform::PluginMxcsr);
    EXPECT_EQ(WithoutReserved(edplatform::ReadX87ControlWord()), WithoutReserved(edplatform::PluginX87ControlWord));
}

TEST_F(FloatControlTest, ClearingRemovesPendingFlagsOnly)
{
    edplatform::WriteMxcsr(0x7F80 | ZeroDivideFlag);
    edplatform::ClearFloatExceptions();
    EXPECT_EQ(edplatform::ReadMxcsr(), 0x7F80u);
}

TEST_F(FloatControlTest, UnderThePluginStateDivisionByZeroGivesInfinityAndRoundsHalfToEven)
{
    edplatform::SetPluginFloatState();
    // volatile keeps the compiler from working out the quotient itself, so the division runs under
    // the state just set.
    volatile double zero = 0.0;
    volatile double one = 1.0;
    EXPECT_TRUE(std::isinf(one / zero));
    EXPECT_NE(edplatform::ReadMxcsr() & MxcsrFlags, 0u); // flagged, not faulted
    // 2.5 is the telling case: rounding half up would give 3, while 3.5 gives 4 either way.
    EXPECT_EQ(std::nearbyint(2.5), 2.0);
    EXPECT_EQ(std::nearbyint(3.5), 4.0);
    volatile long double big = 1.0L;
    EXPECT_TRUE(std::isinf(big / static_cast<long double>(zero)));
}

} // namespace

#endif
