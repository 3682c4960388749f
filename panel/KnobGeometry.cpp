/*
 * Turns knob steps into values and back, places the knob's dot, and converts mouse movement into
 * steps. The functions share no state. An angle from DotAngle fits DotOffset, whose result DotRect
 * subtracts from the centre.
 */
#include "KnobGeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace knobgeometry {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

int64_t OffsetComponent(long double component)
{
    // The 5000 is added whatever the sign and the division truncates toward zero, so 1.6 gives
    // 21000 / 10000 = 2, while -1.6 gives -11000 / 10000 = -1.
    return (RoundHalfEven(component * 10000) + 5000) / 10000;
}

} // namespace

int64_t RoundHalfEven(long double x)
{
    const long double below = std::floor(x);
    const long double fraction = x - below;
    long double rounded = below;
    // An exact half moves up only from an odd floor: 2.5 stays at 2, 3.5 becomes 4, and -2.5,
    // whose floor is -3, becomes -2.
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0))
        rounded = below + 1;
    return static_cast<int64_t>(rounded);
}

int32_t SaturateToInt32(int64_t n)
{
    if (n > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (n < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}

float ValueFromSteps(int32_t position, int32_t multiplier, int32_t divider)
{
    const int64_t product = static_cast<int64_t>(position) * multiplier;
    return static_cast<float>(static_cast<long double>(product) / divider);
}

bool StepsFromValue(float value, int32_t divider, int32_t multiplier, int32_t& steps)
{
    const long double n = static_cast<long double>(divider) * value / multiplier;
    if (std::isnan(n))
        return false;
    constexpr long double high = std::numeric_limits<int32_t>::max();
    constexpr long double low = std::numeric_limits<int32_t>::min();
    // The limits are tested before rounding because a zero multiplier can make n infinite, which
    // RoundHalfEven cannot cast to int64.
    if (n >= high)
        steps = std::numeric_limits<int32_t>::max();
    else if (n <= low)
        steps = std::numeric_limits<int32_t>::min();
    else
        steps = SaturateToInt32(RoundHalfEven(n));
    return true;
}

float DotAngle(int32_t position, int32_t min, int32_t max, int32_t sweep)
{
    if (max == min)
        return 0;
    // Both differences are taken in 64 bits, since max - min can exceed int32. Position 50 in 0 to
    // 100 with sweep 270 gives 0.5 * 270 - 45 = 90 degrees.
    const long double share =
        static_cast<long double>(static_cast<int64_t>(position) - min) / (static_cast<int64_t>(max) - min);
    return static_cast<float>(share * sweep - 45);
}

QPoint DotOffset(float angleDegrees, int32_t radius)
{
    const long double phi = static_cast<long double>(angleDegrees) * Pi / 180;
    const long double u = radius * std::cos(phi);
    const long double w = radius * std::sin(phi);
    return QPoint(static_cast<int>(OffsetComponent(u)), static_cast<int>(OffsetComponent(w)));
}

QRect DotRect(QPoint center, QPoint offset, int32_t dotSize)
{
    const QPoint topLeft = center - offset - QPoint(dotSize, dotSize);
    return QRect(topLeft, QSize(2 * dotSize, 2 * dotSize));
}

int32_t DragDelta(QPoint anchor, QPoint point)
{
    const int32_t dx = point.x() - anchor.x();
    const int32_t dy = anchor.y() - point.y();
    // With dx 5, a dy of 8 still yields 5, while a dy of 9 yields 9.
    return std::abs(dy) - std::abs(dx) > 3 ? dy : dx;
}

int64_t DragStep(int32_t delta, int32_t granularity)
{
    if (granularity > 0)
        return delta / granularity;
    // Widening before the negation keeps the lowest int32 from overflowing. Delta 2 at granularity
    // -3 gives 6.
    if (granularity < 0)
        return static_cast<int64_t>(delta) * -static_cast<int64_t>(granularity);
    return delta;
}

} // namespace knobgeometry
