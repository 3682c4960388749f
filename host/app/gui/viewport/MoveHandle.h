// MoveHandle — the three arrows drawn at the selected object's location,
// one per world axis; dragging an arrow moves the object along its axis.
// The arrows keep one length on screen however far the object is.
#pragma once

#include "PickRay.h"
#include "TsxHost.h"

#include <QPointF>
#include <QSize>
#include <QVector3D>

namespace edgui {

inline constexpr float kHandlePixels = 70.0f;    // arrow length on screen
inline constexpr float kHandleGrabPixels = 7.0f; // how near the pointer must come
inline constexpr float kCentreGrabPixels = 6.0f; // the square at the origin

struct MoveHandle {
    QVector3D origin;
    float length = 1.0f; // world length of each arrow
    QVector3D Tip(int axis) const;
};

QVector3D AxisDirection(int axis); // 0 x, 1 y, 2 z

// Where the handle of `object` stands for this camera.
MoveHandle HandleFor(tsxHANDLE object, const Camera& camera, QSize viewport);

// True when `pixel` is on the square at the handle's origin, where all three
// arrows meet: dragging it moves the object in the plane facing the eye.
bool CentreUnderPixel(const MoveHandle& handle, const Camera& camera, QSize viewport, QPointF pixel);

// The axis whose arrow lies under `pixel` (the nearest one when several do),
// or -1; -1 on the centre square. An arrow pointing almost straight at the
// eye cannot be grabbed.
int AxisUnderPixel(const MoveHandle& handle, const Camera& camera, QSize viewport, QPointF pixel);

// Distance in pixels from `p` to the segment from `a` to `b`.
float DistanceToSegment(QPointF p, QPointF a, QPointF b);

} // namespace edgui
