// AxisChange — between the host's z-up frame and glTF's y-up frame.
//
// The host is right-handed with z up; glTF is right-handed with y up. The
// change of basis C maps (x, y, z) to (x, z, -y): a quarter turn about x.
// Points, vertices and normals go through C; a rotation R becomes C R C^-1,
// whose quaternion is the host quaternion with its vector part sent through C;
// a node's per-axis scale diag(sx, sy, sz) becomes diag(sx, sz, sy), since
// scale has no sign along an axis.
//
// glTF forbids infinities and NaNs. The host refuses them as placements, but
// a scale can still overflow (a huge size over a tiny extent); a non-finite
// value is written as 0 (a non-finite rotation as no rotation), so that the
// file stays valid.
#pragma once

#include "TsxApi43.h"

#include <array>
#include <cmath>

namespace edexport {

using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>; // quaternions: x, y, z, w

inline float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

inline Float3 ToGltfPoint(const TVec3f& v)
{
    return {Finite(v.x), Finite(v.z), Finite(-v.y)};
}
inline Float3 ToGltfScale(const TVec3f& s)
{
    return {Finite(s.x), Finite(s.z), Finite(s.y)};
}
// Inverse of ToGltfPoint, for meshes read from y-up files.
inline TVec3f FromGltfPoint(float x, float y, float z)
{
    return {x, -z, y};
}

// The unit quaternion of the host rotation (radians about world x, then y,
// then z: R = Rz * Ry * Rx), expressed in glTF's frame.
Float4 ToGltfRotation(const TVec3f& euler);

} // namespace edexport
