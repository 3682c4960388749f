/*
 * Maps widget pixels to world rays and world points back to pixels through the camera's
 * view-projection matrix, and meets those rays with planes and lines. RayThroughPixel and
 * ProjectToPixel take the same aspect and flip y the same way, so a change to one mapping needs
 * its inverse in the other, or picks drift from what is drawn.
 */
#include "PickRay.h"

#include <QMatrix4x4>
#include <QVector4D>

#include <algorithm>
#include <cmath>

namespace edgui {

namespace {

float AspectOf(QSize size)
{
    return static_cast<float>(std::max(size.width(), 1)) / static_cast<float>(std::max(size.height(), 1));
}

QVector3D Unproject(const QMatrix4x4& inverse, float ndcX, float ndcY, float ndcZ)
{
    const QVector4D p = inverse * QVector4D(ndcX, ndcY, ndcZ, 1.0f);
    return p.toVector3D() / p.w();
}

} // namespace

Ray RayThroughPixel(const Camera& camera, QPointF pixel, QSize size)
{
    const float ndcX = static_cast<float>(2.0 * pixel.x() / std::max(size.width(), 1) - 1.0);
    // In an 800 by 600 view, pixel (200, 150) becomes (-0.5, 0.5): y turns over because widget y
    // runs down.
    const float ndcY = static_cast<float>(1.0 - 2.0 * pixel.y() / std::max(size.height(), 1));
    const QMatrix4x4 inverse = camera.ViewProjection(AspectOf(size)).inverted();
    const QVector3D nearPoint = Unproject(inverse, ndcX, ndcY, -1.0f);
    const QVector3D farPoint = Unproject(inverse, ndcX, ndcY, 1.0f);
    return {camera.Eye(), (farPoint - nearPoint).normalized()};
}

std::optional<QPointF> ProjectToPixel(const Camera& camera, const QVector3D& point, QSize size)
{
    const QVector4D clip = camera.ViewProjection(AspectOf(size)) * QVector4D(point, 1.0f);
    // Dividing by a negative w would mirror a point behind the eye into the picture.
    if (clip.w() <= 1e-6f)
        return std::nullopt;
    const float ndcX = clip.x() / clip.w();
    const float ndcY = clip.y() / clip.w();
    return QPointF((ndcX + 1.0) * 0.5 * size.width(), (1.0 - ndcY) * 0.5 * size.height());
}

std::optional<QVector3D> HitPlane(const Ray& ray, const QVector3D& point, const QVector3D& normal)
{
    const float along = QVector3D::dotProduct(ray.direction, normal);
    if (std::fabs(along) < 1e-6f)
        return std::nullopt;
    const float t = QVector3D::dotProduct(point - ray.origin, normal) / along;
    if (t < 0.0f)
        return std::nullopt;
    return ray.At(t);
}

std::optional<float> ClosestOnLine(const Ray& ray, const QVector3D& origin, const QVector3D& axis)
{
    // Minimises |origin + s·axis − (ray.origin + t·dir)| over s and t.
    const QVector3D w = origin - ray.origin;
    const float b = QVector3D::dotProduct(axis, ray.direction);
    const float denominator = 1.0f - b * b;
    if (denominator < 1e-6f)
        return std::nullopt;
    const float d = QVector3D::dotProduct(axis, w);
    const float e = QVector3D::dotProduct(ray.direction, w);
    // Ray from (0,0,5) along (0,0,-1), line from (-2,0,0) along x: b = 0, d = -2, so s = 2, the
    // point (0,0,0).
    return (b * e - d) / denominator;
}

} // namespace edgui
