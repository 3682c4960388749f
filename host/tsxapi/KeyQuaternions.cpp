#include "KeyQuaternions.h"

#include <algorithm>
#include <cmath>

namespace tsxhost::internal {

namespace {

constexpr std::size_t kLanes = 8;
using Lanes = float[kLanes];

// Half angles beyond this are brought back into range in double first, so
// that the single-precision reduction below stays exact.
constexpr float kLargeAngle = 4096.0f;

// The rare half angle that is not finite (no turn) or large.
float OddHalfAngle(float half)
{
    if (!std::isfinite(half))
        return 0.0f;
    return float(std::remainder(double(half), 6.283185307179586));
}

// Half of each angle; true when all of them are ordinary.
bool HalfAngles(float* __restrict half)
{
    bool ordinary = true;
    for (std::size_t l = 0; l < kLanes; ++l) {
        half[l] *= 0.5f;
        ordinary &= half[l] >= -kLargeAngle && half[l] <= kLargeAngle; // false for NaN too
    }
    return ordinary;
}

// sin and cos of eight angles to about 3e-7: reduced to [-pi/4, pi/4] by
// quarter turns (pi/2 in two parts, so the reduction is exact), then short
// series there; no branch, so the compiler can do the lanes side by side.
void SinCos(const float* __restrict angle, float* __restrict sine, float* __restrict cosine)
{
    constexpr float kTwoOverPi = 0.636619772f;
    constexpr float kHalfPiHigh = 1.5703125f; // few bits: exact times a quarter count
    constexpr float kHalfPiLow = 4.83826794897e-4f;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const float a = angle[l];
        const int quarter = int(a * kTwoOverPi + (a >= 0 ? 0.5f : -0.5f));
        const float q = float(quarter);
        const float r = (a - q * kHalfPiHigh) - q * kHalfPiLow;
        const float r2 = r * r;
        const float s = r + r * r2 * (-1.0f / 6 + r2 * (1.0f / 120 + r2 * (-1.0f / 5040)));
        const float c = 1 + r2 * (-0.5f + r2 * (1.0f / 24 + r2 * (-1.0f / 720 + r2 * (1.0f / 40320))));
        const bool swap = (quarter & 1) != 0;
        const float sn = swap ? c : s;
        const float cs = swap ? s : c;
        sine[l] = (quarter & 2) != 0 ? -sn : sn;
        cosine[l] = ((quarter + 1) & 2) != 0 ? -cs : cs;
    }
}

} // namespace

void EulerQuaternions(const TVec3f* angles, std::size_t count, Quaternion* q)
{
    for (std::size_t from = 0; from < count; from += kLanes) {
        const std::size_t n = std::min(kLanes, count - from);
        Lanes ax, ay, az;
        for (std::size_t l = 0; l < kLanes; ++l) {
            const TVec3f& r = angles[from + std::min(l, n - 1)];
            ax[l] = r.x;
            ay[l] = r.y;
            az[l] = r.z;
        }
        for (float* half : {ax, ay, az})
            if (!HalfAngles(half))
                for (std::size_t l = 0; l < kLanes; ++l)
                    if (!(half[l] >= -kLargeAngle && half[l] <= kLargeAngle))
                        half[l] = OddHalfAngle(half[l]);
        Lanes sx, cx, sy, cy, sz, cz;
        SinCos(ax, sx, cx);
        SinCos(ay, sy, cy);
        SinCos(az, sz, cz);
        Lanes qw, qx, qy, qz;
        for (std::size_t l = 0; l < kLanes; ++l) {
            const float w = cz[l] * cy[l] * cx[l] + sz[l] * sy[l] * sx[l];
            const float x = cz[l] * cy[l] * sx[l] - sz[l] * sy[l] * cx[l];
            const float y = cz[l] * sy[l] * cx[l] + sz[l] * cy[l] * sx[l];
            const float z = sz[l] * cy[l] * cx[l] - cz[l] * sy[l] * sx[l];
            // The product is a unit quaternion but for the series' error
            // (about 1e-6); one Newton step towards length 1 needs no root.
            const float scale = 1.5f - 0.5f * (w * w + x * x + y * y + z * z);
            qw[l] = w * scale;
            qx[l] = x * scale;
            qy[l] = y * scale;
            qz[l] = z * scale;
        }
        for (std::size_t l = 0; l < n; ++l)
            q[from + l] = {qx[l], qy[l], qz[l], qw[l]};
    }
}

// From the largest of the four squares, so that no component is found by
// dividing by a small one: each row below is 4 q_k (w, x, y, z) for the
// largest component q_k, and only its length is left to divide out.
Quaternion MatrixQuaternion(const float* rows)
{
    const auto m = [rows](int i, int j) { return rows[3 * i + j]; };
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    float w, x, y, z;
    if (trace >= m(0, 0) && trace >= m(1, 1) && trace >= m(2, 2)) {
        w = 1 + trace;
        x = m(2, 1) - m(1, 2);
        y = m(0, 2) - m(2, 0);
        z = m(1, 0) - m(0, 1);
    } else if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        w = m(2, 1) - m(1, 2);
        x = 1 + m(0, 0) - m(1, 1) - m(2, 2);
        y = m(0, 1) + m(1, 0);
        z = m(0, 2) + m(2, 0);
    } else if (m(1, 1) >= m(2, 2)) {
        w = m(0, 2) - m(2, 0);
        x = m(0, 1) + m(1, 0);
        y = 1 - m(0, 0) + m(1, 1) - m(2, 2);
        z = m(1, 2) + m(2, 1);
    } else {
        w = m(1, 0) - m(0, 1);
        x = m(0, 2) + m(2, 0);
        y = m(1, 2) + m(2, 1);
        z = 1 - m(0, 0) - m(1, 1) + m(2, 2);
    }
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0, 1};
    return {x / length, y / length, z / length, w / length};
}

} // namespace tsxhost::internal
