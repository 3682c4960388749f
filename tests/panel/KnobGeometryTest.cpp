/*
 * Checks the arithmetic behind a knob through free functions, with no widget or window. Values
 * turn into steps and back, a position turns into an angle, then an offset, then the dot's
 * rectangle, and a mouse movement turns into a delta and then a step. The rows of each table are
 * independent, and their expected numbers pin down where a function rounds, truncates or
 * saturates.
 */
#include "KnobGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace knobgeometry;

namespace {

TEST(KnobGeometry, RoundsHalvesToEven)
{
    const struct {
        long double x;
        int64_t rounded;
    } cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {2.4999L, 2}, {2.5001L, 3}, {-0.5L, 0}, {7.0L, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << static_cast<double>(c.x);
}

TEST(KnobGeometry, StepsFromValueScaleRoundAndSaturate)
{
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    // Steps are value × divider ÷ multiplier, rounded half to even: 10 × 1 ÷ 4 = 2.5 gives 2. A
    // zero multiplier makes the quotient infinite, which saturates by its sign.
    const struct {
        float value;
        int32_t divider, multiplier, steps;
    } cases[] = {{0.3f, 1000, 1, 300},  {150.0f, 1000, 1, 150000}, {2.5f, 1, 1, 2},     {3.5f, 1, 1, 4},
                 {-2.5f, 1, 1, -2},     {0.5f, 1, 1, 0},           {0.25f, 100, 1, 25}, {10.0f, 1, 4, 2},
                 {1e30f, 1000, 1, high}, {-1e30f, 1000, 1, low},   {1.0f, 1, 0, high},  {-1.0f, 1, 0, low}};
    for (const auto& c : cases) {
        // Starts at a number no row expects, so a result that was never written shows up.
        int32_t steps = 12345;
        EXPECT_TRUE(StepsFromValue(c.value, c.divider, c.multiplier, steps)) << c.value;
        EXPECT_EQ(steps, c.steps) << c.value << " ×" << c.divider << " ÷" << c.multiplier;
    }
}

TEST(KnobGeometry, StepsFromValueRefusesNotANumber)
{
    int32_t steps = 7;
    // 0 × 0 ÷ 0 has no value, so the call returns false and leaves the output at 7.
    EXPECT_FALSE(StepsFromValue(0.0f, 0, 0, steps));
    EXPECT_FALSE(StepsFromValue(std::numeric_limits<float>::quiet_NaN(), 1, 1, steps));
    EXPECT_EQ(steps, 7);
}

TEST(KnobGeometry, ValueFromStepsIsTheFloatOfTheExactQuotient)
{
    EXPECT_EQ(ValueFromSteps(300, 1, 1000), 0.3f);
    EXPECT_EQ(ValueFromSteps(1, 1, 100), 0.01f);
    EXPECT_EQ(ValueFromSteps(98, 1, 100), 0.98f);
    // The product exceeds 32 bits and stays exact.
    EXPECT_EQ(ValueFromSteps(2000000000, 4, 8), 1e9f);
    // A zero divider follows floating-point rules: 5 ÷ 0 is infinite and 0 ÷ 0 is not a number.
    EXPECT_TRUE(std::isinf(ValueFromSteps(5, 1, 0)));
    EXPECT_TRUE(std::isnan(ValueFromSteps(0, 1, 0)));
}

TEST(KnobGeometry, DotAngleSpansTheSweepFromMinusFortyFive)
{
    // The angle is the covered share of the range times the sweep, minus 45: 10 of 20 steps at 270
    // gives 135 − 45 = 90. An empty range, 5 to 5, gives 0 instead of dividing by zero.
    const struct {
        int32_t position, min, max, sweep;
        float angle;
    } cases[] = {{0, 0, 20, 270, -45}, {10, 0, 20, 270, 90},  {20, 0, 20, 270, 225},
                 {5, 5, 5, 270, 0},    {20, 0, 20, 630, 585}, {1, 1, 99, 270, -45}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DotAngle(c.position, c.min, c.max, c.sweep), c.angle) << c.position;
}

TEST(KnobGeometry, DotOffsetRoundsThenTruncatesTowardZero)
{
    // (round(u·10000) + 5000) / 10000 truncates toward zero, so negative
    // components come out one short of the radius.
    const struct {
        float angle;
        int radius;
        QPoint offset;
    } cases[] = {{0, 10, {10, 0}},   {90, 10, {0, 10}},  {180, 10, {-9, 0}}, {270, 10, {0, -9}},
                 {-45, 10, {7, -6}}, {225, 10, {-6, -6}}, {45, 7, {5, 5}},   {0, 13, {13, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(DotOffset(c.angle, c.radius), c.offset) << "angle " << c.angle;
}

TEST(KnobGeometry, DotRectIsCentredOnCentreMinusOffset)
{
    const QRect rect = DotRect(QPoint(17, 15), QPoint(10, 0), 3);
    EXPECT_EQ(rect.left(), 17 - 10 - 3);
    EXPECT_EQ(rect.top(), 15 - 3);
    // Right and bottom edges at centre + dot size are exclusive.
    EXPECT_EQ(rect.right(), 17 - 10 + 3 - 1);
    EXPECT_EQ(rect.bottom(), 15 + 3 - 1);
}

TEST(KnobGeometry, VerticalCountsOnlyWhenItExceedsHorizontalByMoreThanThree)
{
    const QPoint anchor(10, 10);
    // The sizes are compared without sign: 5 right and 10 up differ by 5, so the 10 counts, while
    // −2 and 5 differ by exactly 3 and the horizontal −2 stays.
    const struct {
        int right, up, delta;
    } cases[] = {{5, 10, 10}, {4, 6, 4}, {0, -4, -4}, {0, 3, 0}, {-7, 0, -7}, {3, -7, -7}, {-2, 5, -2}, {-2, 6, 6}};
    // Qt's y axis points down, so an upward movement is negated.
    for (const auto& c : cases)
        EXPECT_EQ(DragDelta(anchor, anchor + QPoint(c.right, -c.up)), c.delta) << c.right << " right " << c.up << " up";
}

TEST(KnobGeometry, GranularityDividesOrMultiplies)
{
    // A positive granularity divides and truncates toward zero, so −7 at 5 gives −1. A negative
    // one multiplies by its size, and 0 and 1 leave the delta as it is.
    const struct {
        int32_t delta, granularity;
        int64_t step;
    } cases[] = {{7, 5, 1}, {-7, 5, -1}, {3, 5, 0}, {-3, 5, 0}, {3, -5, 15}, {-2, -5, -10}, {4, 0, 4}, {4, 1, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(DragStep(c.delta, c.granularity), c.step) << c.delta << " at " << c.granularity;
}

} // namespace
