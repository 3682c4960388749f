#include "AxisChange.h"

#include <cmath>

namespace edexport {

Float4 ToGltfRotation(const TVec3f& euler)
{
    if (!std::isfinite(euler.x) || !std::isfinite(euler.y) || !std::isfinite(euler.z))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // q = qz * qy * qx, worked out in double so the float result stays unit
    // length within the validator's tolerance.
    const double hx = 0.5 * euler.x, hy = 0.5 * euler.y, hz = 0.5 * euler.z;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    double w = cz * cy * cx + sz * sy * sx;
    double x = cz * cy * sx - sz * sy * cx;
    double y = cz * sy * cx + sz * cy * sx;
    double z = sz * cy * cx - cz * sy * sx;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    w /= length;
    x /= length;
    y /= length;
    z /= length;
    // The vector part follows the points: (x, y, z) -> (x, z, -y).
    return {float(x), float(z), float(-y), float(w)};
}

} // namespace edexport
