// LaneWidth.h — how many points or edges the vector loops take at once
// (Lanes.h): eight floats, two SSE2 registers or one AVX2 register.
#pragma once

namespace edmetaball {

inline constexpr int kLanes = 8;

} // namespace edmetaball
