// Bounds.h — an axis-aligned box in world coordinates that starts empty and
// grows by the points and spheres added to it.
#pragma once

#include <QVector3D>

struct Bounds {
    QVector3D min;
    QVector3D max;
    bool empty = true;

    void Add(const QVector3D& point);
    void AddSphere(const QVector3D& centre, float radius);
    QVector3D Centre() const { return (min + max) * 0.5f; }
    // Half the diagonal: the radius of the sphere that holds the box.
    float Radius() const { return empty ? 0.0f : (max - min).length() * 0.5f; }
};
