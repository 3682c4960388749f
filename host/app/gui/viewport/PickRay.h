// PickRay — between the viewport's pixels and the world: the ray through a
// pixel, and where a world point lands on screen.
#pragma once

#include "Camera.h"

#include <QPointF>
#include <QSize>
#include <QVector3D>

#include <optional>

namespace edgui {

struct Ray {
    QVector3D origin;
    QVector3D direction; // unit length
    QVector3D At(float t) const { return origin + direction * t; }
};

// `pixel` in widget coordinates (top-left origin, y down) of a viewport of
// `size`; the ray starts at the eye.
Ray RayThroughPixel(const Camera& camera, QPointF pixel, QSize size);

// The pixel where `point` is drawn; nothing when it lies behind the eye.
std::optional<QPointF> ProjectToPixel(const Camera& camera, const QVector3D& point, QSize size);

// Where the ray meets the plane through `point` with normal `normal`;
// nothing when it runs parallel to the plane or meets it behind its start.
std::optional<QVector3D> HitPlane(const Ray& ray, const QVector3D& point, const QVector3D& normal);

// The parameter s of the point on the line `origin` + s·`axis` (unit axis)
// closest to the ray; nothing when the two are parallel.
std::optional<float> ClosestOnLine(const Ray& ray, const QVector3D& origin, const QVector3D& axis);

} // namespace edgui
