// Camera.h — the viewport's orbit camera. The host's world is z up; the eye
// circles `target` at `distance`, turned by yaw about z (0: on the +x side,
// growing towards +y) and raised by pitch above the xy plane.
#pragma once

#include "Bounds.h"

#include <QMatrix4x4>
#include <QVector3D>

struct Camera {
    QVector3D target{0.0f, 0.0f, 0.0f};
    float distance = 10.0f;
    float yawDegrees = -60.0f;
    float pitchDegrees = 25.0f;
    float fovDegrees = 45.0f; // vertical

    // Pitch is held short of the poles, where "up" would be undefined.
    static constexpr float kMaxPitchDegrees = 89.0f;

    QVector3D Eye() const;
    QMatrix4x4 View() const;
    QMatrix4x4 Projection(float aspect) const;
    QMatrix4x4 ViewProjection(float aspect) const;
    float NearPlane() const;
    float FarPlane() const;

    // Looks at the box's centre from the current direction, close enough
    // that the sphere around the box fills the narrower field of view. An
    // empty box gives the default framing of an empty scene.
    void FrameBounds(const Bounds& bounds, float aspect = 1.0f);
    // FrameBounds over every object the viewport would draw.
    void FrameScene(float aspect = 1.0f);
};
