// ToolBitmap — the 34 × 34 tool-button picture, drawn at compile time: three
// small shaded spheres (red, green, blue) with soft shadows on the light grey
// of the standard 16-colour palette. The result is the device-independent
// bitmap exactly as the host reads it: BITMAPINFOHEADER, palette, pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tsxres {

inline constexpr int ToolBitmapSide = 34;
inline constexpr std::size_t ToolBitmapHeaderSize = 40;
inline constexpr std::size_t ToolBitmapPaletteSize = 16 * 4;
inline constexpr std::size_t ToolBitmapRowSize = 20; // 17 bytes of pixels, padded to 4
inline constexpr std::size_t ToolBitmapImageSize = ToolBitmapRowSize * ToolBitmapSide;
inline constexpr std::size_t ToolBitmapSize = ToolBitmapHeaderSize + ToolBitmapPaletteSize + ToolBitmapImageSize;
static_assert(ToolBitmapSize == 784);

namespace bitmap {

enum Colour : uint8_t {
    Black = 0,
    DarkRed = 1,
    DarkGreen = 2,
    Navy = 4,
    LightGrey = 7,
    DarkGrey = 8,
    Red = 9,
    Green = 10,
    Blue = 12,
    White = 15
};

// The standard palette in its usual order, as red, green, blue.
inline constexpr uint8_t Palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

struct Sphere {
    double x, y, radius; // in pixels, y down
    uint8_t dark, bright;
};

inline constexpr Sphere Spheres[] = {
    {17.0, 9.0, 7.5, DarkRed, Red},
    {9.0, 24.5, 7.5, DarkGreen, Green},
    {25.0, 24.5, 7.5, Navy, Blue},
};

// 4 × 4 ordered dither, thresholds in (0, 1).
inline constexpr double Dither[4][4] = {
    {0.5 / 16, 8.5 / 16, 2.5 / 16, 10.5 / 16},
    {12.5 / 16, 4.5 / 16, 14.5 / 16, 6.5 / 16},
    {3.5 / 16, 11.5 / 16, 1.5 / 16, 9.5 / 16},
    {15.5 / 16, 7.5 / 16, 13.5 / 16, 5.5 / 16},
};

constexpr double Sqrt(double v)
{
    if (v <= 0)
        return 0;
    double x = v > 1 ? v : 1;
    for (int i = 0; i < 60; ++i)
        x = 0.5 * (x + v / x);
    return x;
}

// Light from the upper left, in front of the picture.
inline constexpr double LightLength = Sqrt(0.45 * 0.45 + 0.6 * 0.6 + 0.66 * 0.66);
inline constexpr double LightX = -0.45 / LightLength;
inline constexpr double LightY = -0.6 / LightLength;
inline constexpr double LightZ = 0.66 / LightLength;

// Where (px, py) lies on the sphere's disc: squared distance from the
// centre in radii.
constexpr double DiscDistance2(const Sphere& s, double px, double py)
{
    const double dx = (px - s.x) / s.radius;
    const double dy = (py - s.y) / s.radius;
    return dx * dx + dy * dy;
}

// The shade of a sphere's point: ambient plus diffuse light, dithered down
// to black, the dark tone, the bright tone and a white highlight.
constexpr uint8_t Shade(const Sphere& s, double px, double py, int column, int row)
{
    const double nx = (px - s.x) / s.radius;
    const double ny = (py - s.y) / s.radius;
    const double nz = Sqrt(1 - nx * nx - ny * ny);
    const double diffuse = nx * LightX + ny * LightY + nz * LightZ;
    const double light = 0.12 + 0.88 * (diffuse > 0 ? diffuse : 0);
    const double level = light * 3 + (Dither[row & 3][column & 3] - 0.5) * 0.9;
    if (level < 0.55)
        return Black;
    if (level < 1.45)
        return s.dark;
    if (level < 2.9)
        return s.bright;
    return White;
}

constexpr uint8_t PixelAt(int column, int row)
{
    const double px = column + 0.5;
    const double py = row + 0.5;
    for (const Sphere& s : Spheres)
        if (DiscDistance2(s, px, py) <= 1)
            return Shade(s, px, py, column, row);
    for (const Sphere& s : Spheres)
        if (DiscDistance2(s, px - 1.5, py - 1.5) <= 1)
            return DarkGrey;
    return LightGrey;
}

constexpr void Put16(std::array<uint8_t, ToolBitmapSize>& out, std::size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr void Put32(std::array<uint8_t, ToolBitmapSize>& out, std::size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFFu);
    Put16(out, at + 2, value >> 16);
}

constexpr void PutHeader(std::array<uint8_t, ToolBitmapSize>& out)
{
    Put32(out, 0, ToolBitmapHeaderSize);
    Put32(out, 4, ToolBitmapSide); // width
    Put32(out, 8, ToolBitmapSide); // height, positive: bottom-up rows
    Put16(out, 12, 1);             // planes
    Put16(out, 14, 4);             // bits per pixel
    Put32(out, 16, 0);             // no compression
    Put32(out, 20, ToolBitmapImageSize);
    Put32(out, 24, 0); // no preferred resolution
    Put32(out, 28, 0);
    Put32(out, 32, 16); // colours used: the whole palette
    Put32(out, 36, 0);  // all colours important
}

constexpr void PutPalette(std::array<uint8_t, ToolBitmapSize>& out)
{
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = ToolBitmapHeaderSize + 4 * i;
        out[at] = Palette[i][2];
        out[at + 1] = Palette[i][1];
        out[at + 2] = Palette[i][0];
        out[at + 3] = 0;
    }
}

constexpr void PutPixels(std::array<uint8_t, ToolBitmapSize>& out)
{
    constexpr std::size_t pixels = ToolBitmapHeaderSize + ToolBitmapPaletteSize;
    for (int row = 0; row < ToolBitmapSide; ++row) {
        // The first row stored is the bottom one.
        const std::size_t rowAt = pixels + ToolBitmapRowSize * static_cast<std::size_t>(ToolBitmapSide - 1 - row);
        for (int column = 0; column < ToolBitmapSide; ++column) {
            const uint8_t index = PixelAt(column, row);
            uint8_t& byte = out[rowAt + static_cast<std::size_t>(column / 2)];
            byte = static_cast<uint8_t>(column % 2 == 0 ? (index << 4) | (byte & 0x0F) : (byte & 0xF0) | index);
        }
    }
}

} // namespace bitmap

constexpr std::array<uint8_t, ToolBitmapSize> MakeToolBitmap()
{
    std::array<uint8_t, ToolBitmapSize> out{};
    bitmap::PutHeader(out);
    bitmap::PutPalette(out);
    bitmap::PutPixels(out);
    return out;
}

} // namespace tsxres
