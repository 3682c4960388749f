// BallLanes.h — eight floats side by side, the width of the loops the
// compiler turns into vector instructions (two SSE2 registers, or one AVX2
// register where the machine has it). The loops over lanes are plain C++
// written for the vectoriser (built with -fno-trapping-math, which lets it
// turn the clamps into vector maxima).
#pragma once

namespace edmetaball {

inline constexpr int kLanes = 8;

struct alignas(32) Lanes {
    float v[kLanes];
};

} // namespace edmetaball
