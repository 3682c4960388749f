// ColorRamp — the arithmetic of the preview's colour over life: whether the
// ramp is on, and the integer steps between a life's two colours.
// It runs for every particle and frame, so it is inline: a call for each
// would cost as much as some of the host calls it makes.
#pragma once

#include "ParticleCore.h"

#include <cstdint>

// Whether the panel's Color button is down; down when no panel is attached.
inline bool ColorRampOn()
{
    return EngineHooks.ColorButtonDown == nullptr || EngineHooks.ColorButtonDown();
}

// dividend / divisor truncated toward zero, as integer division gives it
// (INT32_MIN / -1 wraps to INT32_MIN); divisor not 0. Through one double
// division: a 64-bit integer division for each of the colour ramp's four
// channels would cost more than the rest of the colour. It is exact: a
// quotient that is a whole number comes out whole, and any other lies at
// least 1/|divisor| from the next whole number, far more than the rounding
// of a double near a quotient below 2^31 in size could bridge.
inline int32_t TruncatingQuotient(int32_t dividend, int32_t divisor)
{
    const double quotient = static_cast<double>(dividend) / static_cast<double>(divisor);
    return static_cast<int32_t>(static_cast<int64_t>(quotient));
}
