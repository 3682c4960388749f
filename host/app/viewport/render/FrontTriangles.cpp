/*
 * Moves the eye into a mesh copy's own frame, then keeps the triangles whose plane has the eye in
 * front. Transforming one point per copy lets all copies share the mesh's stored planes.
 */
#include "FrontTriangles.h"

#include <cmath>

bool EyeInLocalFrame(const AffineRows& m, const QVector3D& eye, TVec3f& local)
{
    // Columns of the linear part, in double: the inverse of a thin placement
    // needs the digits.
    const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const double cofactor[3][3] = {
        {e * i - f * h, f * g - d * i, d * h - e * g},
        {c * h - b * i, a * i - c * g, b * g - a * h},
        {b * f - c * e, c * d - a * f, a * e - b * d},
    };
    const double det = a * cofactor[0][0] + b * cofactor[0][1] + c * cofactor[0][2];
    // Written as a negation so that a NaN determinant is refused too. With a uniform scale of 2,
    // det is 8 and each diagonal cofactor 4, so an offset of 6 becomes 4 * 6 / 8 = 3.
    if (!(det > 0.0) || !std::isfinite(det))
        return false;
    const double x = eye.x() - m[3], y = eye.y() - m[7], z = eye.z() - m[11];
    // inverse = transpose(cofactor) / det
    local.x = static_cast<float>((cofactor[0][0] * x + cofactor[1][0] * y + cofactor[2][0] * z) / det);
    local.y = static_cast<float>((cofactor[0][1] * x + cofactor[1][1] * y + cofactor[2][1] * z) / det);
    local.z = static_cast<float>((cofactor[0][2] * x + cofactor[1][2] * y + cofactor[2][2] * z) / det);
    return std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z);
}

void AppendFrontTriangles(const TriangleMesh& mesh, std::uint32_t firstCorner, std::uint32_t endCorner,
                          const TVec3f* eyeLocal, std::int32_t instance, std::vector<TriangleEntry>& out)
{
    for (std::uint32_t corner = firstCorner; corner < endCorner; corner += 3) {
        if (eyeLocal != nullptr) {
            const TrianglePlane& p = mesh.planes[corner / 3];
            // An eye exactly in the plane sees the triangle edge-on, so it is skipped.
            if (p.normal.x * eyeLocal->x + p.normal.y * eyeLocal->y + p.normal.z * eyeLocal->z <= p.offset)
                continue;
        }
        // Planes are counted over the whole mesh, entries from the draw's start: with firstCorner
        // 36, corner 42 uses plane 14 but is stored as triangle 2.
        out.push_back({instance, static_cast<std::int32_t>((corner - firstCorner) / 3)});
    }
}
