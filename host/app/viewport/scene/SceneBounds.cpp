/*
 * Grows one box over the host's objects, polyhedra vertex by vertex and balls by centre and
 * radius; an object of kind None adds nothing, so a scene without drawables returns the
 * default-constructed box.
 */
#include "SceneBounds.h"

#include "DrawableObjects.h"

Bounds VisibleSceneBounds()
{
    Bounds bounds;
    for (tsxHANDLE object : tsxhost::Objects()) {
        switch (DrawableKind(object)) {
        case Drawable::Polyhedron:
            for (const TVec3f& p : tsxhost::MeshOf(object).positions)
                bounds.Add(QVector3D(p.x, p.y, p.z));
            break;
        case Drawable::Ball: {
            const TVec3f c = BallCentre(object);
            bounds.AddSphere(QVector3D(c.x, c.y, c.z), tsxhost::PrimitiveRadius(object));
            break;
        }
        case Drawable::None:
            break;
        }
    }
    return bounds;
}
