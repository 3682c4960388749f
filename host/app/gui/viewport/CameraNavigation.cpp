/*
 * Turns pointer movement and wheel steps into changes of the orbit camera's yaw, pitch, target and
 * distance, and derives the view's unit vectors and pixel scale from the same camera. World z
 * counts as up, so the pitch limit kept by Orbit is what keeps the right and up vectors defined.
 */
#include "CameraNavigation.h"

#include <algorithm>
#include <cmath>

namespace edgui {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinDistance = 1e-3f;
constexpr float kMaxDistance = 1e6f;

} // namespace

QVector3D ViewForward(const Camera& camera)
{
    return (camera.target - camera.Eye()).normalized();
}

QVector3D ViewRight(const Camera& camera)
{
    const QVector3D right = QVector3D::crossProduct(ViewForward(camera), QVector3D(0.0f, 0.0f, 1.0f));
    // Pitch is held short of the poles, so the cross product never vanishes.
    return right.normalized();
}

QVector3D ViewUp(const Camera& camera)
{
    return QVector3D::crossProduct(ViewRight(camera), ViewForward(camera)).normalized();
}

float PixelSizeAtDepth(const Camera& camera, float depth, int viewportHeight)
{
    // Dividing by 360 halves the angle and converts it to radians in one go. With 90 degrees,
    // depth 10 and 1000 pixels of height, a pixel is 2 * 10 * 1 / 1000 = 0.02 long.
    const float halfFov = camera.fovDegrees * kPi / 360.0f;
    return 2.0f * depth * std::tan(halfFov) / static_cast<float>(std::max(viewportHeight, 1));
}

void Orbit(Camera& camera, QPointF pixelDelta)
{
    camera.yawDegrees =
        std::fmod(camera.yawDegrees - static_cast<float>(pixelDelta.x()) * kOrbitDegreesPerPixel, 360.0f);
    camera.pitchDegrees = std::clamp(camera.pitchDegrees + static_cast<float>(pixelDelta.y()) * kOrbitDegreesPerPixel,
                                     -Camera::kMaxPitchDegrees, Camera::kMaxPitchDegrees);
}

void Pan(Camera& camera, QPointF pixelDelta, int viewportHeight)
{
    const float pixel = PixelSizeAtDepth(camera, camera.distance, viewportHeight);
    // The target moves against the pointer so that the scene follows it; y keeps its sign because
    // pixel y grows downwards.
    camera.target += (ViewRight(camera) * -static_cast<float>(pixelDelta.x()) +
                      ViewUp(camera) * static_cast<float>(pixelDelta.y())) *
                     pixel;
}

void Zoom(Camera& camera, float wheelSteps)
{
    // Steps multiply: two from distance 10 give 10 * 0.85 * 0.85 = 7.225, and negative steps undo
    // them.
    camera.distance = std::clamp(camera.distance * std::pow(kZoomPerWheelStep, wheelSteps), kMinDistance, kMaxDistance);
}

} // namespace edgui
