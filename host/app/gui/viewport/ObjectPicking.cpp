/*
 * Finds the object a ray meets first by testing every drawable object and keeping the smallest
 * distance. Polyhedra are tested triangle by triangle after a bounding sphere check, metaball
 * primitives as spheres. An empty optional means a miss throughout, and the sphere test needs a
 * ray direction of unit length for its distances to be right.
 */
#include "ObjectPicking.h"

#include "DrawableObjects.h"

#include <cmath>
#include <limits>

namespace edgui {

namespace {

QVector3D ToQt(const TVec3f& v)
{
    return QVector3D(v.x, v.y, v.z);
}

// The object's mesh is walked only when the ray passes its bounding sphere:
// a scene full of particles is mostly misses.
std::optional<float> HitPolyhedron(const Ray& ray, tsxHANDLE object)
{
    const tsxhost::WorldMesh mesh = tsxhost::MeshOf(object);
    if (mesh.positions.empty())
        return std::nullopt;
    QVector3D low = ToQt(mesh.positions.front()), high = low;
    for (const TVec3f& p : mesh.positions) {
        const QVector3D q = ToQt(p);
        low = QVector3D(std::min(low.x(), q.x()), std::min(low.y(), q.y()), std::min(low.z(), q.z()));
        high = QVector3D(std::max(high.x(), q.x()), std::max(high.y(), q.y()), std::max(high.z(), q.z()));
    }
    // The sphere encloses the bounding box: its centre is the box's middle and its radius half the
    // diagonal, so a 2 by 2 by 1 box gives 1.5. The small margin keeps rounding from rejecting a
    // ray that grazes a corner.
    if (!HitSphere(ray, (low + high) * 0.5f, (high - low).length() * 0.5f + 1e-4f))
        return std::nullopt;
    std::optional<float> nearest;
    for (const std::vector<int>& face : mesh.faces) {
        // Splits the face into a fan around its first corner: 0 1 2 3 becomes 0 1 2 and 0 2 3.
        // Faces with fewer than three corners give no triangle.
        for (std::size_t k = 2; k < face.size(); ++k) {
            const std::optional<float> t = HitTriangle(
                ray, ToQt(mesh.positions[face[0]]), ToQt(mesh.positions[face[k - 1]]), ToQt(mesh.positions[face[k]]));
            if (t && (!nearest || *t < *nearest))
                nearest = t;
        }
    }
    return nearest;
}

std::optional<float> HitBall(const Ray& ray, tsxHANDLE primitive)
{
    return HitSphere(ray, ToQt(BallCentre(primitive)), tsxhost::PrimitiveRadius(primitive));
}

} // namespace

std::optional<float> HitTriangle(const Ray& ray, const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    // Möller–Trumbore.
    const QVector3D edge1 = b - a, edge2 = c - a;
    const QVector3D p = QVector3D::crossProduct(ray.direction, edge2);
    const float det = QVector3D::dotProduct(edge1, p);
    // A determinant near zero means that the ray runs parallel to the triangle or the triangle has
    // no area. Taking the absolute value lets both sides be hit.
    if (std::fabs(det) < 1e-12f)
        return std::nullopt;
    const float inverse = 1.0f / det;
    const QVector3D s = ray.origin - a;
    const float u = QVector3D::dotProduct(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const QVector3D q = QVector3D::crossProduct(s, edge1);
    const float v = QVector3D::dotProduct(ray.direction, q) * inverse;
    // u and v are the weights of `b` and `c` at the hit point, and `a` has the rest. So u = 0.7
    // and v = 0.5 lies outside although each is within 0..1.
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float t = QVector3D::dotProduct(edge2, q) * inverse;
    if (t < 0.0f)
        return std::nullopt;
    return t;
}

std::optional<float> HitSphere(const Ray& ray, const QVector3D& centre, float radius)
{
    const QVector3D toCentre = centre - ray.origin;
    const float along = QVector3D::dotProduct(toCentre, ray.direction);
    // Squared distance from the centre to the ray's line, by Pythagoras; this holds only for a
    // unit direction.
    const float squaredMiss = toCentre.lengthSquared() - along * along;
    const float squaredRadius = radius * radius;
    if (squaredMiss > squaredRadius)
        return std::nullopt;
    const float half = std::sqrt(squaredRadius - squaredMiss);
    const float nearT = along - half, farT = along + half;
    if (farT < 0.0f)
        return std::nullopt;
    // With the centre 5 ahead and radius 2 the crossings are at 3 and 7, and 3 is returned. From
    // the centre itself they are at -2 and 2, so the far one is the first ahead.
    return nearT >= 0.0f ? nearT : farT;
}

PickHit PickObject(const Ray& ray)
{
    PickHit best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (tsxHANDLE object : tsxhost::Objects()) {
        std::optional<float> t;
        switch (DrawableKind(object)) {
        case Drawable::Polyhedron:
            t = HitPolyhedron(ray, object);
            break;
        case Drawable::Ball:
            t = HitBall(ray, object);
            break;
        case Drawable::None:
            break;
        }
        // The strict comparison leaves the earlier object in place on equal distances. If nothing
        // is hit, `best` keeps its object of 0.
        if (t && *t < bestDistance) {
            bestDistance = *t;
            best = {object, *t, ray.At(*t)};
        }
    }
    return best;
}

} // namespace edgui
