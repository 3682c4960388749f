#include "KeyTurn.h"

#include <algorithm>
#include <cmath>

namespace edexport {

namespace {

constexpr std::size_t kLanes = 8;

// The unit quaternion (w, x, y, z) of a rotation matrix (m[row][column],
// acting on column vectors), from the largest of its four squares so that
// no component is found by dividing by a small one. The host's matrices are
// orthonormal to single precision; the result is normalised all the same.
Float4 MatrixTurn(const float (&m)[3][3])
{
    const float trace = m[0][0] + m[1][1] + m[2][2];
    float w, x, y, z;
    if (trace >= m[0][0] && trace >= m[1][1] && trace >= m[2][2]) {
        w = 1 + trace;
        x = m[2][1] - m[1][2];
        y = m[0][2] - m[2][0];
        z = m[1][0] - m[0][1];
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        w = m[2][1] - m[1][2];
        x = 1 + m[0][0] - m[1][1] - m[2][2];
        y = m[0][1] + m[1][0];
        z = m[0][2] + m[2][0];
    } else if (m[1][1] >= m[2][2]) {
        w = m[0][2] - m[2][0];
        x = m[0][1] + m[1][0];
        y = 1 - m[0][0] + m[1][1] - m[2][2];
        z = m[1][2] + m[2][1];
    } else {
        w = m[1][0] - m[0][1];
        x = m[0][2] + m[2][0];
        y = m[1][2] + m[2][1];
        z = 1 - m[0][0] - m[1][1] + m[2][2];
    }
    // Each row above is 4 q_k q scaled by the largest component: only its
    // length is left to divide out.
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0, 1};
    return {x / length, y / length, z / length, w / length};
}

} // namespace

void KeyTurns(const tsxhost::KeyedPlacement* keys, std::size_t count, Float4* turns)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Float4 q = MatrixTurn(keys[i].rotation);
        // Its vector part follows the points from z-up to y-up:
        // (x, y, z) -> (x, z, -y).
        turns[i] = {q[0], q[2], -q[1], q[3]};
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
