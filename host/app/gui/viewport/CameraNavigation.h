// CameraNavigation — how mouse gestures steer the viewport's orbit camera:
// orbiting about the target, panning the target across the view, zooming
// towards it.
#pragma once

#include "Camera.h"

#include <QPointF>
#include <QVector3D>

namespace edgui {

inline constexpr float kOrbitDegreesPerPixel = 0.4f;
inline constexpr float kZoomPerWheelStep = 0.85f; // distance factor per notch towards the target

// Dragging right turns the scene right (the eye goes left); dragging up
// raises the eye.
void Orbit(Camera& camera, QPointF pixelDelta);
// The point under the pointer stays under it at the target's depth.
void Pan(Camera& camera, QPointF pixelDelta, int viewportHeight);
// Positive steps move closer; the distance never reaches zero.
void Zoom(Camera& camera, float wheelSteps);

// The camera's unit vectors in world space.
QVector3D ViewForward(const Camera& camera);
QVector3D ViewRight(const Camera& camera);
QVector3D ViewUp(const Camera& camera);
// World length of one pixel at `depth` in front of the eye.
float PixelSizeAtDepth(const Camera& camera, float depth, int viewportHeight);

} // namespace edgui
