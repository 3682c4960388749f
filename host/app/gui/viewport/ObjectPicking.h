// ObjectPicking — which object of the scene a pointer ray hits first: the
// faces of every drawn polyhedron, and every drawn metaball primitive as the
// sphere of its radius. Hidden objects and objects not in the scene are not
// there to be hit.
#pragma once

#include "PickRay.h"
#include "TsxHost.h"

namespace edgui {

struct PickHit {
    tsxHANDLE object = 0;  // 0: nothing was hit
    float distance = 0.0f; // along the ray
    QVector3D point;
};

PickHit PickObject(const Ray& ray);

// Ray against one triangle, both sides; the distance along the ray or nothing.
std::optional<float> HitTriangle(const Ray& ray, const QVector3D& a, const QVector3D& b, const QVector3D& c);
// Ray against a sphere from outside or inside; the first distance ahead.
std::optional<float> HitSphere(const Ray& ray, const QVector3D& centre, float radius);

} // namespace edgui
