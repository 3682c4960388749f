// ObjectDrag — one drag of the pointer that places an object by hand, as
// the host's move and turn tools do: in the plane facing the eye, along one
// world axis, or turning about the world z axis through the object's
// location. Every step goes through the host's node calls, so a preview
// running meanwhile sees the object where the user puts it.
#pragma once

#include "PickRay.h"
#include "TsxHost.h"

#include <QPointF>
#include <QSize>

namespace edgui {

inline constexpr float kTurnRadiansPerPixel = 0.01f;

class ObjectDrag {
public:
    enum class Mode { InViewPlane, AlongAxis, TurnAboutZ };

    // Starts where the pointer is now. `axis` matters for AlongAxis only.
    ObjectDrag(tsxHANDLE object, Mode mode, int axis, const Camera& camera, QPointF pixel, QSize viewport);

    // Follows the pointer to `pixel`. False when the object is gone.
    bool MoveTo(const Camera& camera, QPointF pixel, QSize viewport);

    tsxHANDLE Object() const { return object_; }
    Mode GetMode() const { return mode_; }
    // Where the object stood when the drag began, for the drag's undo.
    const tsxhost::Placement& StartPlacement() const { return start_; }

private:
    void PlaceAt(const QVector3D& location);

    tsxHANDLE object_;
    Mode mode_;
    tsxhost::Placement start_;
    QVector3D axis_;
    QVector3D startLocation_;
    QVector3D planeNormal_;
    std::optional<QVector3D> startHit_; // view plane: where the ray met it at the start
    std::optional<float> startAlong_;   // axis: where along it the drag began
    QPointF lastPixel_;
};

} // namespace edgui
