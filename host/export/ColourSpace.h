// ColourSpace — a host material colour as a glTF base colour factor.
//
// The host's colour bytes are display colours (sRGB); glTF's base colour
// factor is linear, so the red, green and blue channels are decoded from
// sRGB. Alpha is linear in both.
#pragma once

#include "AxisChange.h"
#include "TsxApi43.h"

#include <cmath>
#include <cstdint>

namespace edexport {

inline float SrgbToLinear(std::uint8_t value)
{
    const double c = value / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// The other way, for colours read from a file: a channel of 0 to 1 (what
// lies outside is taken to the nearer end) as the byte it shows.
inline std::uint8_t UnitToByte(double value)
{
    return std::uint8_t(std::lround((value > 0 ? (value < 1 ? value : 1) : 0) * 255));
}

inline std::uint8_t LinearToSrgb(double linear)
{
    const double c = linear > 0 ? (linear < 1 ? linear : 1) : 0;
    return UnitToByte(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

inline Float4 BaseColorFactor(const TColorRGBA& colour)
{
    return {SrgbToLinear(colour.red), SrgbToLinear(colour.green), SrgbToLinear(colour.blue), colour.alpha / 255.0f};
}

} // namespace edexport
