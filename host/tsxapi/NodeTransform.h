// NodeTransform.h — where a node's geometry is. Vertex space goes to the
// world through M = T(location) * Rot(rotation) * Scale(s) * B, where B is
// the node's base transform and s the per-axis scale that makes the extent
// of the geometry (through B) equal the node's size.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

// Below this a geometry has no extent along an axis and keeps scale 1 there.
constexpr float kFlatExtent = 1e-6f;

// The geometry's own extent through B (lazily recomputed after a change).
TVec3f NaturalExtent(Node& n);
inline TVec3f SizeOf(Node& n)
{
    return n.state->sized ? n.state->size : NaturalExtent(n);
}
TVec3f ScaleFor(Node& n, TVec3f size);
// Works out a turn noted by RotateAbout, as far as it is still pending.
void SettleTurn(const Node& n);
void SettleTurn(const Node& n, NodeState& state); // state is n.state, as the caller has it
// The node's location and rotation (Euler angles), up to date also after a
// turn. Every reader goes through these; a writer of the location clears
// kTurnMovePending, a writer of the rotation every other bit. A turned
// orientation stays the turn's matrix, read as Euler angles or not, until
// the rotation is set: a key written meanwhile keeps that matrix.
inline const TVec3f& LocationOf(const Node& n)
{
    if (n.state->turn & kTurnMovePending) [[unlikely]]
        SettleTurn(n);
    return n.state->location;
}
const TVec3f& RotationOf(const Node& n);
// The node's orientation as a matrix: after a turn the very matrix the turn
// made (its Euler angles are RotationOf's), otherwise EulerRotation(rotation).
Affine OrientationOf(const Node& n);
// True when the orientation is a turn's matrix rather than Euler angles.
bool HasTurnedOrientation(const Node& n);
Affine PureTransform(const Node& n);
Affine WorldTransform(Node& n);

// The geometry or its vertex space changed: extents and mesh identity are stale.
void MarkGeometryChanged(Node& n);

// Makes `m` the vertex-to-world transform; location and rotation stay, the
// size becomes the extent the geometry then has.
void SetWorldTransform(Node& n, const Affine& m);
// Moves the node's axes to `p`; the geometry stays. False for a node scaled
// to nothing along an axis, whose geometry could not stay put.
bool MoveAxes(Node& n, TVec3f p);
// Turns the node about the line through `center` along `axis`: noted, and
// worked out when it is read.
void RotateAbout(Node& n, TVec3f center, TVec3f axis, float angle);
// The same, with the node's state as its slot holds it (n.state).
void RotateAbout(Node& n, NodeState& state, TVec3f center, TVec3f axis, float angle);

} // namespace tsxhost::internal
