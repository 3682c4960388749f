// A key's turn as the file stores it (read off the key's matrix in single
// precision, then 16-bit components) against the turn worked out in double
// from the angles the matrix was made of: within 0.01° for ordinary, huge
// and awkward angles, half turns about each axis among them; no turn for a
// matrix with a non-finite entry.
#include "KeyTurn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

std::array<double, 4> Reference(const TVec3f& e)
{
    const double cx = std::cos(e.x / 2.0), sx = std::sin(e.x / 2.0);
    const double cy = std::cos(e.y / 2.0), sy = std::sin(e.y / 2.0);
    const double cz = std::cos(e.z / 2.0), sz = std::sin(e.z / 2.0);
    const double w = cz * cy * cx + sz * sy * sx, x = cz * cy * sx - sz * sy * cx;
    const double y = cz * sy * cx + sz * cy * sx, z = sz * cy * cx - cz * sy * sx;
    return {x, z, -y, w};
}

// The host's matrix of a rotation about world x, then y, then z, made in
// double and kept in single precision as the host keeps it.
tsxhost::KeyedPlacement KeyOf(const TVec3f& e)
{
    const double cx = std::cos(double(e.x)), sx = std::sin(double(e.x));
    const double cy = std::cos(double(e.y)), sy = std::sin(double(e.y));
    const double cz = std::cos(double(e.z)), sz = std::sin(double(e.z));
    const double m[3][3] = {{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
                            {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
                            {-sy, sx * cy, cx * cy}};
    tsxhost::KeyedPlacement key;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            key.rotation[i][j] = float(m[i][j]);
    return key;
}

double Degrees(const std::array<double, 4>& a, const edexport::Float4& b)
{
    double dot = 0, length = 0;
    for (int i = 0; i < 4; ++i) {
        dot += a[std::size_t(i)] * b[std::size_t(i)];
        length += double(b[std::size_t(i)]) * b[std::size_t(i)];
    }
    return 2 * std::acos(std::min(1.0, std::fabs(dot) / std::sqrt(length))) * 180 / 3.14159265358979323846;
}

TEST(KeyTurnTest, StoredTurnsStayWithinAHundredthOfADegree)
{
    const float pi = 3.14159265f, nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<TVec3f> angles = {
        {0, 0, 0}, {1e-7f, 0, 0}, {pi, 0, 0}, {-pi, pi, -pi}, {2 * pi, 0, 0}, {0, pi / 2, 0}, {0, -pi / 2, 1},
        {0.3f, pi / 2, -0.7f}, {8191.9f, -8192.1f, 8192}, {1e5f, -3e5f, 7e6f}, {-1e9f, 0.5f, 1e9f},
        {0, pi, 0}, {0, 0, pi}, {pi / 2, pi, 0}, {pi, 0, pi / 2}, {0.999f * pi, 0.001f, -0.002f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-20, 20);
    for (int i = 0; i < 20000; ++i)
        angles.push_back({turn(random), turn(random), turn(random)});
    std::vector<tsxhost::KeyedPlacement> keys;
    for (const TVec3f& a : angles)
        keys.push_back(KeyOf(a));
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

    for (const float odd : {nan, std::numeric_limits<float>::infinity()}) {
        tsxhost::KeyedPlacement key = KeyOf({0, 1, 0});
        key.rotation[1][2] = odd;
        edexport::Float4 none;
        edexport::KeyTurns(&key, 1, &none);
        EXPECT_EQ(none, (edexport::Float4{0, 0, 0, 1})) << "a matrix with " << odd << " in it is no turn";
    }
}

TEST(KeyTurnTest, PackingRoundsToTheNearestStepAndKeepsOne)
{
    const std::array<std::int16_t, 4> packed = edexport::PackTurn({1.0f, -1.0f, 0.5f / 32767, -1.5f / 32767});
    EXPECT_EQ(packed, (std::array<std::int16_t, 4>{32767, -32767, 1, -2}));
    EXPECT_EQ(edexport::UnpackTurn(packed)[1], -1.0f);
}

} // namespace
