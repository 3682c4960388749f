// ViewportTestScene.h — building small host scenes through the host's own C
// interface, the way the plug-in does, for the viewport's tests.
#pragma once

#include "Camera.h"
#include "TsxHost.h"

#include <QImage>
#include <QPoint>
#include <QVector3D>

namespace viewport_test {

inline constexpr TColorRGBA kRed{255, 0, 0, 255};
inline constexpr TColorRGBA kGreen{0, 255, 0, 255};
inline constexpr TColorRGBA kBlue{0, 0, 255, 255};
inline constexpr TColorRGBA kYellow{255, 255, 0, 255};

void Paint(tsxPOLYHEDRON object, TColorRGBA color);
void Place(tsxGNODE node, QVector3D location);
// A cube with edges `edge`, painted, placed and added to the scene.
tsxPOLYHEDRON AddCube(float edge, QVector3D location, TColorRGBA color);
tsxPOLYHEDRON AddSphere(float radius, QVector3D location, TColorRGBA color);
// A metaball group in the scene with one primitive at `location`.
tsxMETABALL AddBall(QVector3D location, TColorRGBA color);

// Where a world point lands in a picture drawn with `camera`, top row first.
QPoint PixelOf(const Camera& camera, const QImage& image, QVector3D world);
// Colour helpers on 8-bit channels.
bool Dominates(QRgb pixel, int channel, int margin = 60); // 0 red, 1 green, 2 blue
bool NearColor(QRgb a, QRgb b, int tolerance);
// Any pixel in the (2r+1) square around `at` satisfying `match`.
template <class Match>
bool AnyNear(const QImage& image, QPoint at, int r, Match match)
{
    for (int y = at.y() - r; y <= at.y() + r; ++y)
        for (int x = at.x() - r; x <= at.x() + r; ++x)
            if (image.valid(x, y) && match(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace viewport_test
