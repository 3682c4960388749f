// KeyQuaternions.h — placement keys' rotations as unit quaternions, for
// readers that want turns rather than angles or matrices (the exporter).
// A key keeps either Euler angles or a turn's matrix; each kind is made into
// a quaternion directly, so no key goes through the other form.
#pragma once

#include "Affine.h"
#include "TsxApi43.h"

#include <array>
#include <cstddef>

namespace tsxhost::internal {

using Quaternion = std::array<float, 4>; // x, y, z, w

// q[i] = qz * qy * qx of angles[i] (radians about world x, then y, then z),
// normalised; a non-finite angle counts as no turn about its axis. Eight at
// a time in single precision, to about 1e-6.
void EulerQuaternions(const TVec3f* angles, std::size_t count, Quaternion* q);

// The turn of a rotation matrix given row by row (rows[3 * row + column],
// acting on columns); a matrix with a non-finite entry is no turn.
Quaternion MatrixQuaternion(const float* rows);

} // namespace tsxhost::internal
