// The C interface: vector arithmetic. Each operation changes its first
// argument in place and reads its inputs before writing, so an output may
// alias an input.
#include "Affine.h"
#include "ApiSupport.h"

using namespace tsxhost;
using namespace tsxhost::internal;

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
    const double length = std::sqrt(double(a->x) * a->x + double(a->y) * a->y + double(a->z) * a->z);
    if (!(length > 0.0))
        return 0.0f;
    *a = {float(a->x / length), float(a->y / length), float(a->z / length)};
    return float(length);
}

TSXAPI_EXPORT float tsxDistanceToPoint3f(TVec3f* a, TVec3f* b)
{
    if (!Admit() || !a || !b)
        return 0.0f;
    const double dx = double(a->x) - b->x, dy = double(a->y) - b->y, dz = double(a->z) - b->z;
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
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
