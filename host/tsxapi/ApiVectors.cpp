// The C interface: vector arithmetic. Each operation changes its first
// argument in place and reads its inputs before writing, so an output may
// alias an input.
#include "Affine.h"
#include "ApiSupport.h"

#include <bit>
#include <cstdint>

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

// Lengths are taken in single precision, the host vector's own, when the sum
// of squares is a normal float: each step then rounds like float arithmetic
// does. A sum that overflowed, or that is so small that squares were lost
// below the normal range (zero included), is taken again in double, which
// holds every float's square exactly enough: huge vectors still normalise
// and tiny distances are still told from zero.
// A sum of squares is never negative, so its bits tell it at once: the
// exponent field of a normal float is neither all zeros nor all ones (a NaN
// and a set sign bit fall outside as well).
inline bool InSingleRange(float squares)
{
    const auto bits = std::bit_cast<std::uint32_t>(squares);
    return bits - 0x00800000u < 0x7F000000u;
}

[[gnu::noinline]] float NormalizeWide(TVec3f& a)
{
    const double length = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
    if (!(length > 0.0))
        return 0.0f;
    a = {float(a.x / length), float(a.y / length), float(a.z / length)};
    return float(length);
}

[[gnu::noinline]] float DistanceWide(const TVec3f& a, const TVec3f& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

} // namespace

extern "C" {

TSXAPI_EXPORT TVec3f* tsxAddVec3f(TVec3f* a, TVec3f* b)
{
    if (!Admit() || !a || !b)
        return nullptr;
    const TVec3f sum{a->x + b->x, a->y + b->y, a->z + b->z};
    *a = sum;
    return a;
}

TSXAPI_EXPORT TVec3f* tsxSubVec3f(TVec3f* a, TVec3f* b)
{
    if (!Admit() || !a || !b)
        return nullptr;
    const TVec3f difference{a->x - b->x, a->y - b->y, a->z - b->z};
    *a = difference;
    return a;
}

TSXAPI_EXPORT TVec3f* tsxMulScalar3f(TVec3f* a, float s)
{
    if (!Admit() || !a)
        return nullptr;
    *a = {a->x * s, a->y * s, a->z * s};
    return a;
}

TSXAPI_EXPORT float tsxNormalize3f(TVec3f* a)
{
    if (!Admit() || !a)
        return 0.0f;
    const TVec3f v = *a;
    const float squares = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!InSingleRange(squares))
        return NormalizeWide(*a);
    const float length = std::sqrt(squares);
    *a = {v.x / length, v.y / length, v.z / length};
    return length;
}

TSXAPI_EXPORT float tsxDistanceToPoint3f(TVec3f* a, TVec3f* b)
{
    if (!Admit() || !a || !b)
        return 0.0f;
    const float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    const float squares = dx * dx + dy * dy + dz * dz;
    if (!InSingleRange(squares))
        return DistanceWide(*a, *b);
    return std::sqrt(squares);
}

TSXAPI_EXPORT TVec3f* tsxTransformVect3f(TVec3f* out, TVec3f* in, tsxTXMX3f* transform)
{
    if (!Admit() || !out || !in || !transform)
        return nullptr;
    *out = ApplyPoint(FromTxmx(*transform), *in);
    return out;
}

TSXAPI_EXPORT TVec3f* tsxRotateVect3f(TVec3f* out, TVec3f* in, tsxTXMX3f* transform)
{
    if (!Admit() || !out || !in || !transform)
        return nullptr;
    *out = ApplyLinear(FromTxmx(*transform), *in);
    return out;
}

TSXAPI_EXPORT int tsxMakeRotMx3f(TVec3f* point, TVec3f* axis, float angle, tsxTXMX3f* transform, int flags)
{
    (void)flags;
    if (!Admit() || !point || !axis || !transform)
        return 0;
    // T(point) * R * T(-point)
    Affine r = AxisRotation(*axis, angle);
    const TVec3f turned = ApplyLinear(r, *point);
    r.m[0][3] = point->x - turned.x;
    r.m[1][3] = point->y - turned.y;
    r.m[2][3] = point->z - turned.z;
    *transform = ToTxmx(r);
    return 1;
}

} // extern "C"
