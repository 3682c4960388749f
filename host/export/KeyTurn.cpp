#include "KeyTurn.h"

#include <algorithm>
#include <cmath>

namespace edexport {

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

void KeyTurns(const tsxhost::PlacementKey* keys, std::size_t count, Float4* turns)
{
    for (std::size_t from = 0; from < count; from += kLanes) {
        const std::size_t n = std::min(kLanes, count - from);
        Lanes ax, ay, az;
        for (std::size_t l = 0; l < kLanes; ++l) {
            const TVec3f& r = keys[from + std::min(l, n - 1)].placement.rotation;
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
        // q = qz * qy * qx, normalised; its vector part follows the points
        // from z-up to y-up: (x, y, z) -> (x, z, -y).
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
            qy[l] = z * scale;
            qz[l] = -y * scale;
        }
        for (std::size_t l = 0; l < n; ++l)
            turns[from + l] = {qx[l], qy[l], qz[l], qw[l]};
    }
}

namespace {

void PackComponents(const float* __restrict in, std::int16_t* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        float scaled = in[i] * 32767.0f;
        scaled = scaled > 32767.0f ? 32767.0f : scaled < -32767.0f ? -32767.0f : scaled;
        out[i] = std::int16_t(int(scaled + (scaled >= 0 ? 0.5f : -0.5f))); // half away from zero
    }
}

} // namespace

void PackTurns(const Float4* turns, std::size_t count, std::int16_t* packed)
{
    // Blocks of a fixed size, which the compiler does side by side.
    constexpr std::size_t kBlock = 4 * kLanes;
    const float* in = turns[0].data();
    const std::size_t components = 4 * count;
    std::size_t i = 0;
    for (; i + kBlock <= components; i += kBlock)
        PackComponents(in + i, packed + i, kBlock);
    PackComponents(in + i, packed + i, components - i);
}

std::array<std::int16_t, 4> PackTurn(const Float4& q)
{
    std::array<std::int16_t, 4> packed;
    PackTurns(&q, 1, packed.data());
    return packed;
}

Float4 UnpackTurn(const std::array<std::int16_t, 4>& packed)
{
    Float4 q;
    for (int i = 0; i < 4; ++i)
        q[std::size_t(i)] = std::fmax(packed[std::size_t(i)] / 32767.0f, -1.0f);
    return q;
}

} // namespace edexport
