// ViewportColors.h — the viewport's own colours, as 8-bit RGBA.
#pragma once

#include <cstdint>

struct Rgba8 {
    std::uint8_t r, g, b, a;
};

inline constexpr Rgba8 kBackgroundColor{51, 56, 64, 255};
inline constexpr Rgba8 kGridColor{92, 98, 108, 255};
inline constexpr Rgba8 kAxisXColor{225, 62, 62, 255};
inline constexpr Rgba8 kAxisYColor{84, 200, 84, 255};
inline constexpr Rgba8 kAxisZColor{72, 118, 235, 255};
