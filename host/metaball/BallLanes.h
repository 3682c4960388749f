// BallLanes.h — four points side by side, one in each lane, so that a ball's
// field at them is a handful of vector operations. The loops over lanes are
// plain C++ written for the compiler's vectoriser (built with
// -fno-trapping-math, which lets it turn the clamps into vector maxima).
#pragma once

namespace edmetaball {

inline constexpr int kLanes = 4;

struct alignas(16) Lanes {
    float v[kLanes];
};

} // namespace edmetaball
