#include "KeyTurn.h"

#include <cmath>

namespace edexport {

void KeyTurns(const tsxhost::TurnKey* keys, std::size_t count, Float4* turns)
{
    // The vector part follows the points from z-up to y-up: (x, y, z) -> (x, z, -y).
    for (std::size_t i = 0; i < count; ++i) {
        const float* q = keys[i].turn;
        turns[i] = {q[0], q[2], -q[1], q[3]};
    }
}

void KeyTurns(const std::array<float, 4>* hostTurns, std::size_t count, Float4* turns)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<float, 4>& q = hostTurns[i];
        turns[i] = {q[0], q[2], -q[1], q[3]};
    }
}

namespace {

constexpr std::size_t kLanes = 8;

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
