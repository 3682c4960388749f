/*
 * Moves or turns one object as the pointer travels. The constructor fixes the reference, that is
 * the starting location, the plane or axis and where the first ray met it, and MoveTo measures
 * each later ray against it. Moves are always computed from the start, so rounding does not add up
 * over a long drag, whereas turning applies the pointer's step since the last call.
 */
#include "ObjectDrag.h"

#include "CameraNavigation.h"
#include "MoveHandle.h"

namespace edgui {

ObjectDrag::ObjectDrag(tsxHANDLE object, Mode mode, int axis, const Camera& camera, QPointF pixel, QSize viewport)
    : object_(object), mode_(mode), start_(tsxhost::PlacementOf(object)), axis_(AxisDirection(axis)), lastPixel_(pixel)
{
    const TVec3f at = start_.location;
    startLocation_ = QVector3D(at.x, at.y, at.z);
    // Kept for the whole drag, so the plane stays the same even if the camera moves meanwhile.
    planeNormal_ = ViewForward(camera);
    const Ray ray = RayThroughPixel(camera, pixel, viewport);
    if (mode_ == Mode::InViewPlane)
        startHit_ = HitPlane(ray, startLocation_, planeNormal_);
    else if (mode_ == Mode::AlongAxis)
        startAlong_ = ClosestOnLine(ray, startLocation_, axis_);
}

bool ObjectDrag::MoveTo(const Camera& camera, QPointF pixel, QSize viewport)
{
    if (!tsxhost::IsLive(object_))
        return false;
    const Ray ray = RayThroughPixel(camera, pixel, viewport);
    switch (mode_) {
    case Mode::InViewPlane:
        // Adding the difference between the hits keeps the object from jumping to the pointer. If
        // either ray misses the plane, the object stays put and the drag goes on.
        if (startHit_)
            if (const std::optional<QVector3D> hit = HitPlane(ray, startLocation_, planeNormal_))
                PlaceAt(startLocation_ + (*hit - *startHit_));
        break;
    case Mode::AlongAxis:
        if (startAlong_)
            if (const std::optional<float> along = ClosestOnLine(ray, startLocation_, axis_))
                PlaceAt(startLocation_ + axis_ * (*along - *startAlong_));
        break;
    case Mode::TurnAboutZ: {
        const TVec3f location = tsxhost::PlacementOf(object_).location;
        TVec3f centre = location;
        TVec3f up{0.0f, 0.0f, 1.0f};
        // Only horizontal movement turns the object: 50 pixels to the right give 0.5 radians.
        const float angle = static_cast<float>(pixel.x() - lastPixel_.x()) * kTurnRadiansPerPixel;
        if (angle != 0.0f)
            tsxGNodeRotate(object_, &centre, &up, angle, 0);
        break;
    }
    }
    lastPixel_ = pixel;
    return true;
}

void ObjectDrag::PlaceAt(const QVector3D& location)
{
    TVec3f at{location.x(), location.y(), location.z()};
    tsxGNodeSetLocation(object_, &at);
}

} // namespace edgui
