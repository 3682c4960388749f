#include "Affine.h"

#include <cmath>
#include <cstring>

namespace tsxhost::internal {

Affine Identity()
{
    Affine a{};
    a.m[0][0] = a.m[1][1] = a.m[2][2] = 1.0f;
    return a;
}

Affine Translation(TVec3f t)
{
    Affine a = Identity();
    a.m[0][3] = t.x;
    a.m[1][3] = t.y;
    a.m[2][3] = t.z;
    return a;
}

Affine Scaling(TVec3f s)
{
    Affine a{};
    a.m[0][0] = s.x;
    a.m[1][1] = s.y;
    a.m[2][2] = s.z;
    return a;
}

// Single-precision trigonometry throughout: the vortex turns every particle
// on every frame, and the node stores floats anyway.
Affine EulerRotation(TVec3f r)
{
    const float cx = std::cos(r.x), sx = std::sin(r.x);
    const float cy = std::cos(r.y), sy = std::sin(r.y);
    const float cz = std::cos(r.z), sz = std::sin(r.z);
    Affine a{};
    a.m[0][0] = cy * cz;
    a.m[0][1] = sx * sy * cz - cx * sz;
    a.m[0][2] = cx * sy * cz + sx * sz;
    a.m[1][0] = cy * sz;
    a.m[1][1] = sx * sy * sz + cx * cz;
    a.m[1][2] = cx * sy * sz - sx * cz;
    a.m[2][0] = -sy;
    a.m[2][1] = sx * cy;
    a.m[2][2] = cx * cy;
    return a;
}

UnitAxis Normalized(TVec3f axis)
{
    const double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (!(len > 0.0) || !std::isfinite(len))
        return {0.0, 0.0, 0.0, true};
    return {axis.x / len, axis.y / len, axis.z / len, false};
}

Affine AxisRotation(const UnitAxis& axis, float angle)
{
    if (axis.zero)
        return Identity();
    const double x = axis.x, y = axis.y, z = axis.z;
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    Affine a{};
    a.m[0][0] = float(c + x * x * k);
    a.m[0][1] = float(x * y * k - z * s);
    a.m[0][2] = float(x * z * k + y * s);
    a.m[1][0] = float(y * x * k + z * s);
    a.m[1][1] = float(c + y * y * k);
    a.m[1][2] = float(y * z * k - x * s);
    a.m[2][0] = float(z * x * k - y * s);
    a.m[2][1] = float(z * y * k + x * s);
    a.m[2][2] = float(c + z * z * k);
    return a;
}

Affine Multiply(const Affine& a, const Affine& b)
{
    Affine r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = j == 3 ? a.m[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = float(v);
        }
    }
    return r;
}

// The sums run in Multiply's order, from a zero of its own (which keeps the
// sign of a zero entry what Multiply makes it), so the turns compose to the
// very same floats.
// Each entry is ((0 + a0 b0) + a1 b1) + a2 b2 in double, rounded once to
// float. The rows of b are widened once and the first two columns of a row
// are taken side by side: the same operations on each entry, so the same
// results, for a third of the instructions (every vortex turn makes one).
Affine MultiplyLinear(const Affine& a, const Affine& b)
{
    using Pair = double __attribute__((vector_size(16)));
    const Pair b01[3] = {{b.m[0][0], b.m[0][1]}, {b.m[1][0], b.m[1][1]}, {b.m[2][0], b.m[2][1]}};
    const double b2[3] = {b.m[0][2], b.m[1][2], b.m[2][2]};
    Affine r{};
    for (int i = 0; i < 3; ++i) {
        const double a0 = a.m[i][0], a1 = a.m[i][1], a2 = a.m[i][2];
        const Pair first = ((Pair{0.0, 0.0} + a0 * b01[0]) + a1 * b01[1]) + a2 * b01[2];
        r.m[i][0] = float(first[0]);
        r.m[i][1] = float(first[1]);
        r.m[i][2] = float(((0.0 + a0 * b2[0]) + a1 * b2[1]) + a2 * b2[2]);
    }
    return r;
}

TVec3f ApplyPoint(const Affine& a, TVec3f p)
{
    TVec3f v = ApplyLinear(a, p);
    return {v.x + a.m[0][3], v.y + a.m[1][3], v.z + a.m[2][3]};
}

TVec3f ApplyLinear(const Affine& a, TVec3f p)
{
    return {a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z, a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z,
            a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z};
}

bool Invert(const Affine& a, Affine& out)
{
    const auto& m = a.m;
    const double c00 = double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1];
    const double c01 = double(m[1][2]) * m[2][0] - double(m[1][0]) * m[2][2];
    const double c02 = double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Relative to the matrix's own magnitude, so tiny but regular scales
    // (a particle sized 0.001) still invert.
    double norm = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            norm = std::fmax(norm, std::fabs(double(m[i][j])));
    if (!(norm > 0.0) || !std::isfinite(det) || std::fabs(det) <= 1e-12 * norm * norm * norm)
        return false;
    const double inv = 1.0 / det;
    double r[3][3];
    r[0][0] = c00 * inv;
    r[1][0] = c01 * inv;
    r[2][0] = c02 * inv;
    r[0][1] = (double(m[0][2]) * m[2][1] - double(m[0][1]) * m[2][2]) * inv;
    r[1][1] = (double(m[0][0]) * m[2][2] - double(m[0][2]) * m[2][0]) * inv;
    r[2][1] = (double(m[0][1]) * m[2][0] - double(m[0][0]) * m[2][1]) * inv;
    r[0][2] = (double(m[0][1]) * m[1][2] - double(m[0][2]) * m[1][1]) * inv;
    r[1][2] = (double(m[0][2]) * m[1][0] - double(m[0][0]) * m[1][2]) * inv;
    r[2][2] = (double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0]) * inv;
    for (int i = 0; i < 3; ++i) {
        double t = 0.0;
        for (int k = 0; k < 3; ++k) {
            out.m[i][k] = float(r[i][k]);
            t -= r[i][k] * m[k][3];
        }
        out.m[i][3] = float(t);
    }
    return true;
}

TVec3f EulerOf(const Affine& a)
{
    const auto& m = a.m;
    const float s = std::fmax(-1.0f, std::fmin(1.0f, -m[2][0]));
    const float y = std::asin(s);
    // Near y = +-90 degrees x and z turn about the same axis: put it all in z.
    if (std::fabs(s) > 0.9999995f)
        return {0.0f, y, std::atan2(-m[0][1], m[1][1])};
    return {std::atan2(m[2][1], m[2][2]), y, std::atan2(m[1][0], m[0][0])};
}

Affine FromTxmx(const tsxTXMX3f& t)
{
    Affine a;
    std::memcpy(a.m, t.m, sizeof a.m);
    return a;
}

tsxTXMX3f ToTxmx(const Affine& a)
{
    tsxTXMX3f t;
    std::memcpy(t.m, a.m, sizeof t.m);
    return t;
}

} // namespace tsxhost::internal
