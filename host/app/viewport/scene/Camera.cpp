/*
 * Derives the eye, the matrices and the clip planes from the orbit fields on every call, so
 * changed fields take effect at once. Framing writes only the target and distance; the angles and
 * field of view stay.
 */
#include "Camera.h"

#include "SceneBounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFrameMargin = 1.1f;
// A scene of a single point (one tiny particle) is framed as if it were this big.
constexpr float kMinFramedRadius = 0.5f;

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

} // namespace

QVector3D Camera::Eye() const
{
    const float pitch = Radians(std::clamp(pitchDegrees, -kMaxPitchDegrees, kMaxPitchDegrees));
    const float yaw = Radians(yawDegrees);
    const QVector3D direction(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch));
    return target + direction * distance;
}

QMatrix4x4 Camera::View() const
{
    QMatrix4x4 view;
    view.lookAt(Eye(), target, QVector3D(0.0f, 0.0f, 1.0f));
    return view;
}

float Camera::NearPlane() const
{
    // The floor keeps the near plane above zero, as a perspective projection needs, even at
    // distance 0.
    return std::max(distance * 0.01f, 1e-4f);
}

float Camera::FarPlane() const
{
    return std::max(distance * 100.0f, 1.0f);
}

QMatrix4x4 Camera::Projection(float aspect) const
{
    QMatrix4x4 projection;
    projection.perspective(fovDegrees, aspect > 0.0f ? aspect : 1.0f, NearPlane(), FarPlane());
    return projection;
}

QMatrix4x4 Camera::ViewProjection(float aspect) const
{
    return Projection(aspect) * View();
}

void Camera::FrameBounds(const Bounds& bounds, float aspect)
{
    if (bounds.empty) {
        const Camera defaults;
        target = defaults.target;
        distance = defaults.distance;
        return;
    }
    const float halfVertical = Radians(fovDegrees) * 0.5f;
    // At aspect 0.5 and 45 degrees the half angles are 22.5 and about 11.7, so the width decides.
    const float halfHorizontal = std::atan(std::tan(halfVertical) * (aspect > 0.0f ? aspect : 1.0f));
    const float halfFov = std::min(halfVertical, halfHorizontal);
    const float radius = std::max(bounds.Radius(), kMinFramedRadius);
    target = bounds.Centre();
    // Sine, because the view's edge is tangent to the sphere: radius 1 at 22.5 degrees gives 2.61,
    // or 2.87 with the margin.
    distance = radius / std::sin(halfFov) * kFrameMargin;
}

void Camera::FrameScene(float aspect)
{
    FrameBounds(VisibleSceneBounds(), aspect);
}
