// Affine.h — the 3x4 transforms and rotations the host's nodes are made of.
// Layout is that of tsxTXMX3f: rows of (r0 r1 r2 t), out = m * (x, y, z, 1).
#pragma once

#include "TsxApi43.h"

namespace tsxhost::internal {

struct Affine {
    float m[3][4];
};

Affine Identity();
Affine Translation(TVec3f t);
Affine Scaling(TVec3f s);
// Node rotation: about world x first, then y, then z (R = Rz * Ry * Rx).
Affine EulerRotation(TVec3f r);
// An axis of rotation as AxisRotation uses it: normalised in double.
struct UnitAxis {
    double x, y, z;
    bool zero; // no direction (or not finite): the turn is the identity
};
UnitAxis Normalized(TVec3f axis);
// Right-hand rule about `axis` (normalised here); a zero axis gives identity.
Affine AxisRotation(const UnitAxis& axis, float angle);
inline Affine AxisRotation(TVec3f axis, float angle)
{
    return AxisRotation(Normalized(axis), angle);
}
Affine Multiply(const Affine& a, const Affine& b);
// The product of the linear parts alone, entry for entry what Multiply gives
// them; the translation is zero. For composing turns.
Affine MultiplyLinear(const Affine& a, const Affine& b);
TVec3f ApplyPoint(const Affine& a, TVec3f p);
TVec3f ApplyLinear(const Affine& a, TVec3f v);
// False (and `out` untouched) when the linear part is singular.
bool Invert(const Affine& a, Affine& out);
// The Euler angles (x, y, z) of the rotation in a's linear part.
TVec3f EulerOf(const Affine& rotation);

Affine FromTxmx(const tsxTXMX3f& t);
tsxTXMX3f ToTxmx(const Affine& a);

} // namespace tsxhost::internal
