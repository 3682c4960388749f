/*
 * Checks the tick counter in its two modes: simulated, where reads move the clock on, and real,
 * where it follows the steady clock. Mode and simulated reading are shared by the whole process,
 * so the fixture returns to the real clock after each test.
 */
#include "TickCount.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class TickCountTest : public ::testing::Test {
protected:
    void TearDown() override { edplatform::SetClockMode(edplatform::ClockMode::Real); }
};

uint32_t SteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TEST_F(TickCountTest, SimulatedClockAdvancesOneMillisecondPerReadAndWraps)
{
    edplatform::SetClockMode(edplatform::ClockMode::Simulated);
    // Two below the wrap. A read returns the current value and then adds one, so the third read
    // gives 0.
    edplatform::SetSimulatedTicks(0xFFFFFFFEu);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFEu);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(GetTickCount(), 1u);
    EXPECT_EQ(edplatform::GetClockMode(), edplatform::ClockMode::Simulated);
}

TEST_F(TickCountTest, SimulatedClockKeepsItsReadingAcrossAModeSwitch)
{
    edplatform::SetClockMode(edplatform::ClockMode::Simulated);
    edplatform::SetSimulatedTicks(500);
    EXPECT_EQ(GetTickCount(), 500u);
    edplatform::SetClockMode(edplatform::ClockMode::Real);
    // A read of the real clock must not use up a simulated tick: the next simulated one is 501,
    // not 502.
    GetTickCount();
    edplatform::SetClockMode(edplatform::ClockMode::Simulated);
    EXPECT_EQ(GetTickCount(), 501u);
}

TEST_F(TickCountTest, RealClockIsTheLow32BitsOfTheMonotonicMilliseconds)
{
    edplatform::SetClockMode(edplatform::ClockMode::Real);
    const uint32_t before = SteadyMilliseconds();
    const uint32_t ticks = GetTickCount();
    const uint32_t after = SteadyMilliseconds();
    // Unsigned differences, as the loops take them: right across the wrap.
    EXPECT_LE(ticks - before, after - before);
}

} // namespace
