/*
 * Builds painted, placed objects in the host's scene and reads the resulting pictures back. The
 * Add functions create an object, put it in the scene and then set its location and colour,
 * returning a handle for further changes. PixelOf links a world position to a pixel, whose colour
 * the two predicates then judge.
 */
#include "ViewportTestScene.h"

#include <cstdlib>

namespace viewport_test {

void Paint(tsxPOLYHEDRON object, TColorRGBA color)
{
    const tsxMATERIAL material = tsxMaterialCreate();
    tsxMaterialSetColor(material, &color);
    tsxPolyhPaint(object, material);
    // The material handle lives only for this call, so the colour relies on the object keeping
    // what it was painted with.
    tsxMaterialDestroy(material);
}

void Place(tsxGNODE node, QVector3D location)
{
    TVec3f at{location.x(), location.y(), location.z()};
    tsxGNodeSetLocation(node, &at);
}

tsxPOLYHEDRON AddCube(float edge, QVector3D location, TColorRGBA color)
{
    const tsxPOLYHEDRON cube = tsxCreateCube(1, edge, edge, edge);
    tsxSceneAddObject(cube, 0);
    Place(cube, location);
    Paint(cube, color);
    return cube;
}

tsxPOLYHEDRON AddSphere(float radius, QVector3D location, TColorRGBA color)
{
    const tsxPOLYHEDRON sphere = tsxCreateSphere(24, 12, radius);
    tsxSceneAddObject(sphere, 0);
    Place(sphere, location);
    Paint(sphere, color);
    return sphere;
}

// Returns the primitive and not the group, so a later Place on the result moves the ball within
// its group.
tsxMETABALL AddBall(QVector3D location, TColorRGBA color)
{
    tsxMETABALL group = 0;
    tsxMetaballCreate(&group);
    tsxSceneAddObject(group, 0);
    tsxMETABALL ball = 0;
    tsxMetaballPrimitiveCreate(group, &ball, 0);
    Place(ball, location);
    // The group's own material colours its surface; the primitive's is the
    // particle's and colours nothing drawn.
    tsxMaterialSetColor(tsxhost::SurfaceMaterialOf(group), &color);
    return ball;
}

QPoint PixelOf(const Camera& camera, const QImage& image, QVector3D world)
{
    const float aspect = static_cast<float>(image.width()) / static_cast<float>(image.height());
    // Mapping a point includes the perspective divide, so the visible range is -1 to 1 on x and y.
    // Image rows run downwards, hence the flipped y: in a 640 by 480 picture, (0, 0.5) lands on
    // pixel (320, 120). Points outside the view give coordinates outside the picture.
    const QVector3D ndc = camera.ViewProjection(aspect).map(world);
    return QPoint(static_cast<int>((ndc.x() * 0.5f + 0.5f) * static_cast<float>(image.width())),
                  static_cast<int>((0.5f - ndc.y() * 0.5f) * static_cast<float>(image.height())));
}

// The margin is inclusive: at 60, red 200 dominates green 140 but not green 141.
bool Dominates(QRgb pixel, int channel, int margin)
{
    const int c[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int other = 0; other < 3; ++other)
        if (other != channel && c[channel] < c[other] + margin)
            return false;
    return true;
}

bool NearColor(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace viewport_test
