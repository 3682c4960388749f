/*
 * Decides what is shown from the host's current kind, visibility and scene membership, and builds
 * the rows that carry local points into the world. Nothing is cached here, so each call asks the
 * host again.
 */
#include "DrawableObjects.h"

#include <cmath>

Drawable DrawableKind(tsxHANDLE object)
{
    switch (tsxhost::KindOf(object)) {
    case tsxhost::Kind::Polyhedron:
        return tsxhost::IsVisible(object) && tsxhost::InScene(object) ? Drawable::Polyhedron : Drawable::None;
    case tsxhost::Kind::MetaballPrimitive: {
        // A hidden group hides its balls, whatever the balls' own flags say.
        const tsxMETABALL group = tsxhost::GroupOf(object);
        // Group 0 means the primitive has no group, so its own flag alone decides.
        const bool shown = tsxhost::IsVisible(object) && (group == 0 || tsxhost::IsVisible(group));
        return shown && tsxhost::InScene(object) ? Drawable::Ball : Drawable::None;
    }
    default:
        return Drawable::None;
    }
}

bool SurfaceShown(tsxHANDLE object)
{
    return tsxhost::KindOf(object) == tsxhost::Kind::MetaballGroup && tsxhost::IsVisible(object) &&
           tsxhost::InScene(object);
}

// Angles are in radians. Scale multiplies the columns, so it acts along the local axes before the
// rotation: with z turned a quarter, scale (2, 1, 1) and location (5, 0, 0), local (1, 0, 0) lands
// at (5, 2, 0).
AffineRows PlacementRows(const tsxhost::Placement& placement, const TVec3f& scale)
{
    const TVec3f& r = placement.rotation;
    const float cx = std::cos(r.x), sx = std::sin(r.x);
    const float cy = std::cos(r.y), sy = std::sin(r.y);
    const float cz = std::cos(r.z), sz = std::sin(r.z);
    // R = Rz * Ry * Rx, the host's fixed-axes x-then-y-then-z order.
    const float rot[3][3] = {
        {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
        {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
        {-sy, cy * sx, cy * cx},
    };
    const float t[3] = {placement.location.x, placement.location.y, placement.location.z};
    AffineRows rows{};
    for (int i = 0; i < 3; ++i) {
        rows[i * 4 + 0] = rot[i][0] * scale.x;
        rows[i * 4 + 1] = rot[i][1] * scale.y;
        rows[i * 4 + 2] = rot[i][2] * scale.z;
        rows[i * 4 + 3] = t[i];
    }
    return rows;
}

// Places a unit sphere: equal scale on the diagonal, the centre in each row's last entry.
AffineRows BallRows(const TVec3f& centre, float radius)
{
    return {radius, 0.0f, 0.0f, centre.x, 0.0f, radius, 0.0f, centre.y, 0.0f, 0.0f, radius, centre.z};
}

// The centre is the translation column of the host's world matrix, not the placement's location.
TVec3f BallCentre(tsxHANDLE primitive)
{
    float m[3][4] = {};
    tsxhost::WorldMatrix(primitive, m);
    return {m[0][3], m[1][3], m[2][3]};
}

TVec3f Transform(const AffineRows& m, const TVec3f& p)
{
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}
