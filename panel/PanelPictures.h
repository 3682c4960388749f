// PanelPictures — every picture the panels show, drawn by code: the knob
// faces, the focus pictures of the emission shape, the tool-button
// pictures, the colour strips of the Color page and the Get/Set glyphs of
// the material page. Plain QImages; no application object is needed except
// for ButtonFaceColor's palette.
#pragma once

#include <QColor>
#include <QImage>

// The panels' background colour, on which the opaque knob faces are drawn.
QColor ButtonFaceColor();

// Where a knob drawn on a face of `size` pixels wants its dot's circle, so
// that the dot runs on the face's rim.
struct KnobFaceLayout {
    int centerX;
    int centerY;
    int radius;
    int dotSize;
};
KnobFaceLayout KnobFaceLayoutFor(int size);

// A shaded round knob on `background`, `size` pixels square, 24-bit RGB.
// The panels use 32, 26, 40, 22 and 16.
QImage KnobFacePicture(int size, const QColor& background = ButtonFaceColor());

// The emission shape for a focus index, 32 × 32 with transparency:
// 0 a full sphere, 1 a large part of a sphere, 2 a dome, 3 a cone,
// 4 a thin line. Indexes outside 0–4 are taken to the nearer end.
constexpr int FocusPictureCount = 5;
QImage FocusPicture(int index);

// The 21 × 21 picture of the run buttons; `highlighted` is the one shown
// under the mouse.
QImage ToolButtonPicture(bool highlighted);

// A 90 × 8 strip under a colour track, running from 0 to 255 of its
// channel (alpha shown over a checkerboard). Starting and ending colour
// groups show the same strips.
enum class ColorChannel { Red, Green, Blue, Alpha };
QImage ColorStripPicture(ColorChannel channel);

// The 16 × 16 glyphs of the material page's buttons: Get (a golden ball
// under a magnifying glass) and Set (a golden ball with a blue arrow).
QImage GetGlyphPicture();
QImage SetGlyphPicture();
