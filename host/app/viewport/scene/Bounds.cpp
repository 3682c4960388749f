/*
 * Grows the box one point at a time; a sphere counts as its two opposite corners.
 */
#include "Bounds.h"

#include <algorithm>

void Bounds::Add(const QVector3D& point)
{
    if (empty) {
        // The zero-initialised corners must not count, or the box would always include the origin.
        min = max = point;
        empty = false;
        return;
    }
    min = QVector3D(std::min(min.x(), point.x()), std::min(min.y(), point.y()), std::min(min.z(), point.z()));
    max = QVector3D(std::max(max.x(), point.x()), std::max(max.y(), point.y()), std::max(max.z(), point.z()));
}

void Bounds::AddSphere(const QVector3D& centre, float radius)
{
    const QVector3D extent(radius, radius, radius);
    Add(centre - extent);
    Add(centre + extent);
}
