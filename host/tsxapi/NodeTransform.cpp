/*
 * Works out where a node's geometry lies in the world from its base transform, size, location and
 * rotation, and moves or turns nodes without touching their vertices. RotateAbout only notes a
 * turn; the readers of location and rotation call SettleTurn, which works it out into the node's
 * state. Extents, rotation matrices and unit axes are cached on the node, while the last turn is
 * kept in the scene, so that nodes turned alike share one matrix. Whoever changes a base transform
 * or vertices must call MarkGeometryChanged, or the cached extent goes stale.
 */
#include "NodeTransform.h"

#include "Scene.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tsxhost::internal {
namespace {

TVec3f PolyhedronExtent(const Polyhedron& p)
{
    if (p.vertexCount <= 0 || !p.vertices)
        return {};
    constexpr float inf = std::numeric_limits<float>::infinity();
    TVec3f lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (int i = 0; i < p.vertexCount; ++i) {
        const TVec3f v = ApplyPoint(p.base, p.vertices[i]);
        lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
        hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
    }
    return {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

// A primitive is a sphere of diameter 1 in vertex space; only its base
// transform's linear part can stretch it.
TVec3f PrimitiveExtent(const Node& n)
{
    const auto& m = n.base.m;
    // Along axis r the sphere of radius 0.5 reaches half the length of row r to either side, so
    // the extent is the whole length: a row of 3, 4, 0 gives 5.
    auto rowLength = [&](int r) { return std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]); };
    return {rowLength(0), rowLength(1), rowLength(2)};
}

float AxisScale(float size, float extent)
{
    // A size of 6 over an extent of 2 gives 3. A size of 0 gives scale 0, which MoveAxes cannot
    // invert.
    return extent > kFlatExtent ? size / extent : 1.0f;
}

} // namespace

TVec3f NaturalExtent(Node& n)
{
    if (n.extentDirty) {
        switch (n.kind) {
        case Kind::Polyhedron:
            n.extent = PolyhedronExtent(static_cast<const Polyhedron&>(n));
            break;
        case Kind::MetaballPrimitive:
            n.extent = PrimitiveExtent(n);
            break;
        default:
            n.extent = {};
        }
        n.extentDirty = false;
    }
    return n.extent;
}

TVec3f ScaleFor(Node& n, TVec3f size)
{
    const TVec3f e = NaturalExtent(n);
    return {AxisScale(size.x, e.x), AxisScale(size.y, e.y), AxisScale(size.z, e.z)};
}

namespace {

bool SameBits(const TVec3f& a, const TVec3f& b)
{
    // Comparing bits errs towards recomputing: 0.0 and -0.0 count as different, while a NaN
    // matches itself and does not miss every time.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// EulerRotation(rotation), made again only when the rotation changed.
const Affine& RotationMatrix(const Node& constNode, const TVec3f& rotation)
{
    Node& node = const_cast<Node&>(constNode);
    if (!node.rotationMatrixKept || !SameBits(node.rotationOf, rotation)) {
        node.rotationMatrix = EulerRotation(rotation);
        node.rotationOf = rotation;
        node.rotationMatrixKept = true;
    }
    return node.rotationMatrix;
}

const UnitAxis& TurnAxis(const Node& constNode, const TVec3f& axis)
{
    Node& node = const_cast<Node&>(constNode);
    if (!SameBits(node.axisOf, axis)) {
        node.unitAxis = Normalized(axis);
        node.axisOf = axis;
    }
    return node.unitAxis;
}

// AxisRotation(axis, angle), and the turned orientation from `rotation`, as
// the last turn worked out gave them when they are the same inputs.
const Affine& TurnMatrix(const Node& node, const PendingTurn& t)
{
    Scene::TurnMemo& memo = TheScene().lastTurn;
    if (!memo.turnKept || !SameBits(memo.axis, t.axis) || std::memcmp(&memo.angle, &t.angle, sizeof t.angle) != 0) {
        memo.turn = AxisRotation(TurnAxis(node, t.axis), t.angle);
        memo.axis = t.axis;
        memo.angle = t.angle;
        memo.turnKept = true;
        // The kept orientation was a product with the old turn, so it goes with it.
        memo.orientationKept = false;
    }
    return memo.turn;
}

const Affine& TurnedOrientation(const Node& node, const Affine& turn, const TVec3f& rotation)
{
    Scene::TurnMemo& memo = TheScene().lastTurn;
    // Only the rotation is compared here, so `turn` must be the memo's current one; SettleTurn
    // ensures that by calling TurnMatrix just before.
    if (!memo.orientationKept || !SameBits(memo.rotation, rotation)) {
        memo.orientation = MultiplyLinear(turn, RotationMatrix(node, rotation));
        memo.rotation = rotation;
        memo.orientationKept = true;
    }
    return memo.orientation;
}

} // namespace

void SettleTurn(const Node& node)
{
    SettleTurn(node, *node.state);
}

void SettleTurn(const Node& node, NodeState& n)
{
    if ((n.turn & (kTurnMovePending | kTurnRotatePending)) == 0)
        return;
    const PendingTurn& t = node.pendingTurn;
    const Affine& turn = TurnMatrix(node, t);
    if (n.turn & kTurnMovePending) {
        // The location turns as an offset from the centre. With the centre at x 1 and the location
        // at x 3, a half turn about z makes the offset 2 into -2 and the location x -1.
        const TVec3f rel{n.location.x - t.center.x, n.location.y - t.center.y, n.location.z - t.center.z};
        const TVec3f moved = ApplyLinear(turn, rel);
        n.location = {t.center.x + moved.x, t.center.y + moved.y, t.center.z + moved.z};
    }
    if (n.turn & kTurnRotatePending) {
        const_cast<Node&>(node).turnedOrientation = TurnedOrientation(node, turn, n.rotation);
        // n.rotation still holds the angles from before the turn, so they are marked unknown until
        // RotationOf derives them from the matrix.
        n.turn = std::uint8_t((n.turn & ~kTurnEulerKnown) | kTurnOrientation);
    }
    n.turn &= std::uint8_t(~(kTurnMovePending | kTurnRotatePending));
}

const TVec3f& RotationOf(const Node& n)
{
    NodeState& state = *n.state;
    if (state.turn & kTurnRotatePending)
        SettleTurn(n);
    // Angles are extracted once per turn, on the first read. kTurnOrientation stays set, so the
    // matrix remains the node's orientation.
    if ((state.turn & (kTurnOrientation | kTurnEulerKnown)) == kTurnOrientation) {
        state.rotation = EulerOf(n.turnedOrientation);
        state.turn |= kTurnEulerKnown;
    }
    return state.rotation;
}

Affine OrientationOf(const Node& n)
{
    return HasTurnedOrientation(n) ? n.turnedOrientation : RotationMatrix(n, n.state->rotation);
}

bool HasTurnedOrientation(const Node& n)
{
    if (n.state->turn & kTurnRotatePending)
        SettleTurn(n);
    return (n.state->turn & kTurnOrientation) != 0;
}

Affine PureTransform(const Node& n)
{
    // This goes through the Euler angles even after a turn, unlike OrientationOf. `r` is a copy,
    // so the translation written below does not reach the cached rotation matrix.
    Affine r = RotationMatrix(n, RotationOf(n));
    const TVec3f& location = LocationOf(n);
    r.m[0][3] = location.x;
    r.m[1][3] = location.y;
    r.m[2][3] = location.z;
    return r;
}

Affine WorldTransform(Node& n)
{
    if (!n.state->sized)
        return Multiply(PureTransform(n), n.base);
    return Multiply(PureTransform(n), Multiply(Scaling(ScaleFor(n, n.state->size)), n.base));
}

void MarkGeometryChanged(Node& n)
{
    n.extentDirty = true;
    if (n.kind == Kind::Polyhedron)
        static_cast<Polyhedron&>(n).keyDirty = true;
}

void SetWorldTransform(Node& n, const Affine& m)
{
    Affine inverse;
    Invert(PureTransform(n), inverse); // a rotation and a translation: always regular
    // With the size switched off the world transform is P * B, so B = P^-1 * m makes it exactly
    // `m`.
    n.base = Multiply(inverse, m);
    n.state->sized = false;
    MarkGeometryChanged(n);
}

bool MoveAxes(Node& n, TVec3f p)
{
    const TVec3f oldLocation = LocationOf(n);
    n.state->location = p;
    Affine rotScale = PureTransform(n);
    rotScale.m[0][3] = rotScale.m[1][3] = rotScale.m[2][3] = 0.0f;
    if (n.state->sized)
        rotScale = Multiply(rotScale, Scaling(ScaleFor(n, n.state->size)));
    Affine inverse;
    if (!Invert(rotScale, inverse)) {
        n.state->location = oldLocation;
        return false;
    }
    // T(p) * RS * B' = T(old) * RS * B gives B' = T(RS^-1 * (old - p)) * B:
    // only B's translation changes, so the extent and the scale stay.
    const TVec3f shift = ApplyLinear(inverse, {oldLocation.x - p.x, oldLocation.y - p.y, oldLocation.z - p.z});
    // Example: unrotated, with scale 2, moving the axes from x 0 to x 4 gives a shift of -2, and 4
    // + 2 * -2 leaves the geometry at 0.
    n.base.m[0][3] += shift.x;
    n.base.m[1][3] += shift.y;
    n.base.m[2][3] += shift.z;
    MarkGeometryChanged(n);
    return true;
}

// A turn on a turned node starts from the Euler angles of the turn before,
// as it would have had that turn been worked out at once.
void RotateAbout(Node& node, NodeState& state, TVec3f center, TVec3f axis, float angle)
{
    // There is room for one pending turn, so an earlier one is worked out before it is
    // overwritten.
    if (state.turn != 0) {
        SettleTurn(node, state);
        RotationOf(node);
    }
    node.pendingTurn = {center, axis, angle};
    // Plain assignment also drops kTurnOrientation and kTurnEulerKnown: state.rotation now holds
    // the angles the new turn starts from.
    state.turn = kTurnMovePending | kTurnRotatePending;
}

void RotateAbout(Node& node, TVec3f center, TVec3f axis, float angle)
{
    RotateAbout(node, *node.state, center, axis, angle);
}

} // namespace tsxhost::internal
