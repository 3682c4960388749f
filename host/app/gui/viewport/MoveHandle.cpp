/*
 * Places the handle in world space, sized so that its arrows keep their pixel scale, and decides
 * which part of it a pixel touches. The tests project the handle and measure in pixels, with the
 * centre square taking precedence over the arrows. A handle's length fits only the camera and
 * viewport it was made for, so it has to be made again when either changes.
 */
#include "MoveHandle.h"

#include "CameraNavigation.h"
#include "DrawableObjects.h"

#include <algorithm>
#include <cmath>

namespace edgui {

namespace {

// An arrow shorter than this on screen points too nearly at the eye to be
// dragged sensibly.
constexpr float kMinGrabbableArrowPixels = 12.0f;

} // namespace

QVector3D AxisDirection(int axis)
{
    return QVector3D(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

QVector3D MoveHandle::Tip(int axis) const
{
    return origin + AxisDirection(axis) * length;
}

MoveHandle HandleFor(tsxHANDLE object, const Camera& camera, QSize viewport)
{
    // A ball is drawn where its group places it, which its own location
    // need not say.
    const TVec3f at = tsxhost::KindOf(object) == tsxhost::Kind::MetaballPrimitive
                          ? BallCentre(object)
                          : tsxhost::PlacementOf(object).location;
    MoveHandle handle;
    handle.origin = QVector3D(at.x, at.y, at.z);
    // Depth is measured along the view direction, not as the straight distance to the eye, to
    // match PixelSizeAtDepth. The near plane as lower bound keeps the length positive for an
    // object behind the eye.
    const float depth =
        std::max(QVector3D::dotProduct(handle.origin - camera.Eye(), ViewForward(camera)), camera.NearPlane());
    handle.length = kHandlePixels * PixelSizeAtDepth(camera, depth, viewport.height());
    return handle;
}

float DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double squared = QPointF::dotProduct(ab, ab);
    // Clamping makes points beyond an end measure to that end: from (13, 4) to the segment (0,
    // 0)–(10, 0), t falls from 1.3 to 1 and the distance is 5. Coinciding ends use `a` instead of
    // dividing by zero.
    const double t = squared > 0.0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + ab * t;
    return static_cast<float>(std::hypot(p.x() - nearest.x(), p.y() - nearest.y()));
}

bool CentreUnderPixel(const MoveHandle& handle, const Camera& camera, QSize viewport, QPointF pixel)
{
    const std::optional<QPointF> origin = ProjectToPixel(camera, handle.origin, viewport);
    return origin &&
           std::max(std::fabs(pixel.x() - origin->x()), std::fabs(pixel.y() - origin->y())) <= kCentreGrabPixels;
}

int AxisUnderPixel(const MoveHandle& handle, const Camera& camera, QSize viewport, QPointF pixel)
{
    const std::optional<QPointF> origin = ProjectToPixel(camera, handle.origin, viewport);
    if (!origin || CentreUnderPixel(handle, camera, viewport, pixel))
        return -1;
    int best = -1;
    // Starting at the grab radius rejects arrows farther than that; on equal distances the later
    // axis wins.
    float bestDistance = kHandleGrabPixels;
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<QPointF> tip = ProjectToPixel(camera, handle.Tip(axis), viewport);
        if (!tip || std::hypot(tip->x() - origin->x(), tip->y() - origin->y()) < kMinGrabbableArrowPixels)
            continue;
        const float distance = DistanceToSegment(pixel, *origin, *tip);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = axis;
        }
    }
    return best;
}

} // namespace edgui
