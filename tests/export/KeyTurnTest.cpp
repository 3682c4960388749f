// A key's turn as the file stores it (the host's quaternion of the key, in
// glTF's axes, then 16-bit components) against the turn worked out in double:
// within 0.01° for ordinary, huge and awkward angles.
#include "KeyTurn.h"

#include "TsxApi43.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Measures how far a rotation key drifts between the host and the 16-bit form in the file.
// KeysWith plays Euler angles through the host and reads the keys back; KeyTurns, PackTurn and
// UnpackTurn take them to the stored form and back, and Degrees compares the result with
// Reference. Reference works in double from half angles, turning about x first, then y, then z,
// and returns {x, z, -y, w} to go from z-up to y-up.
std::array<double, 4> Reference(const TVec3f& e)
{
    const double cx = std::cos(e.x / 2.0), sx = std::sin(e.x / 2.0);
    const double cy = std::cos(e.y / 2.0), sy = std::sin(e.y / 2.0);
    const double cz = std::cos(e.z / 2.0), sz = std::sin(e.z / 2.0);
    const double w = cz * cy * cx + sz * sy * sx, x = cz * cy * sx - sz * sy * cx;
    const double y = cz * sy * cx + sz * cy * sx, z = sz * cy * cx - cz * sy * sx;
    return {x, z, -y, w};
}

// One node keyed once per frame with each of the rotations, as the host
// gives its keys back.
std::vector<tsxhost::TurnKey> KeysWith(const std::vector<TVec3f>& rotations)
{
    tsxhost::ResetScene();
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    tsxGNodeCreateScript(cube);
    // Frame i carries rotation i, so keys and angles can be compared by index.
    for (std::size_t frame = 0; frame < rotations.size(); ++frame) {
        tsxAnimSetActiveTime(float(frame));
        TVec3f r = rotations[frame];
        tsxGNodeSetRotation(cube, &r);
        tsxSobjSetFrame(cube, tsxFRAME_PLACEMENT);
    }
    std::vector<tsxhost::TurnKey> keys = tsxhost::TurnKeys(cube);
    tsxhost::ResetScene();
    return keys;
}

double Degrees(const std::array<double, 4>& a, const edexport::Float4& b)
{
    double dot = 0, length = 0;
    for (int i = 0; i < 4; ++i) {
        dot += a[std::size_t(i)] * b[std::size_t(i)];
        length += double(b[std::size_t(i)]) * b[std::size_t(i)];
    }
    // q and -q are the same turn, hence fabs. Dividing by the length of b undoes its rounding away
    // from unit length, and min keeps acos inside its domain.
    return 2 * std::acos(std::min(1.0, std::fabs(dot) / std::sqrt(length))) * 180 / 3.14159265358979323846;
}

TEST(KeyTurnTest, StoredTurnsStayWithinAHundredthOfADegree)
{
    const float pi = 3.14159265f;
    std::vector<TVec3f> angles = {
        {0, 0, 0}, {1e-7f, 0, 0}, {pi, 0, 0}, {-pi, pi, -pi}, {2 * pi, 0, 0}, {0, pi / 2, 0}, {0, -pi / 2, 1},
        {0.3f, pi / 2, -0.7f}, {8191.9f, -8192.1f, 8192}, {1e5f, -3e5f, 7e6f}, {-1e9f, 0.5f, 1e9f},
    };
    // The fixed seed makes a failing angle repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-20, 20);
    for (int i = 0; i < 20000; ++i)
        angles.push_back({turn(random), turn(random), turn(random)});
    const std::vector<tsxhost::TurnKey> keys = KeysWith(angles);
    ASSERT_EQ(keys.size(), angles.size());
    std::vector<edexport::Float4> turns(keys.size());
    edexport::KeyTurns(keys.data(), keys.size(), turns.data());
    double worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const double degrees = Degrees(Reference(angles[i]), edexport::UnpackTurn(edexport::PackTurn(turns[i])));
        if (degrees > worst) {
            worst = degrees;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, 0.01) << "angles " << angles[worstAt].x << ", " << angles[worstAt].y << ", " << angles[worstAt].z;

}

TEST(KeyTurnTest, PackingRoundsToTheNearestStepAndKeepsOne)
{
    // Halves go away from zero: 0.5 of a step packs to 1 and -1.5 to -2. -1 packs to -32767, not
    // -32768, so it unpacks to exactly -1.
    const std::array<std::int16_t, 4> packed = edexport::PackTurn({1.0f, -1.0f, 0.5f / 32767, -1.5f / 32767});
    EXPECT_EQ(packed, (std::array<std::int16_t, 4>{32767, -32767, 1, -2}));
    EXPECT_EQ(edexport::UnpackTurn(packed)[1], -1.0f);
}

} // namespace
