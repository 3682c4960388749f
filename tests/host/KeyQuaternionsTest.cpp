// Placement keys' rotations as quaternions, against the turn worked out in
// double: from Euler angles (ordinary, huge, awkward and non-finite ones)
// and from rotation matrices (near and at half turns about each axis, where
// the trace gives nothing to divide by); and a turned node's quaternion key
// moves points as its world matrix does.
#include "HostTestSupport.h"
#include "KeyQuaternions.h"

#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

using tsxhost::internal::Quaternion;
using Exact = std::array<double, 4>; // x, y, z, w

// Works out each turn in double precision and measures how far the host's single-precision
// quaternion is from it. FromEuler gives the reference for angles; for matrices the reference
// quaternion comes first and MatrixOf makes the input from it. Degrees compares the two, with a
// limit of a thousandth of a degree. The last test goes through a keyed node instead, and compares
// moved points.
Exact FromEuler(const TVec3f& e)
{
    // Half angles for the product z * y * x: a point turns about x first, then y, then z. An angle
    // of pi about x alone gives about {1, 0, 0, 0}.
    const double cx = std::cos(e.x / 2.0), sx = std::sin(e.x / 2.0);
    const double cy = std::cos(e.y / 2.0), sy = std::sin(e.y / 2.0);
    const double cz = std::cos(e.z / 2.0), sz = std::sin(e.z / 2.0);
    return {cz * cy * sx - sz * sy * cx, cz * sy * cx + sz * cy * sx, sz * cy * cx - cz * sy * sx,
            cz * cy * cx + sz * sy * sx};
}

// The matrix of a unit quaternion, row by row, in single precision.
std::array<float, 9> MatrixOf(const Exact& q)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The matrix acts on column vectors. A half turn about x, {1, 0, 0, 0}, gives the diagonal 1,
    // -1, -1, whose trace of -1 is the case where 1 + trace vanishes.
    const double m[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                         2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                         2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    std::array<float, 9> out;
    for (int i = 0; i < 9; ++i)
        out[std::size_t(i)] = float(m[i]);
    return out;
}

double Degrees(const Exact& a, const Quaternion& b)
{
    double dot = 0, length = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        dot += a[i] * b[i];
        length += double(b[i]) * b[i];
    }
    // q and -q are the same turn, hence the absolute value. The dot product is the cosine of half
    // the angle between the turns, hence the doubling: {0, 0, 0, 1} against {1, 0, 0, 0} has dot 0
    // and gives 180 degrees. Dividing by b's length means that b need not be a unit quaternion.
    return 2 * std::acos(std::min(1.0, std::fabs(dot) / std::sqrt(length))) * 180 / 3.14159265358979323846;
}

TEST(KeyQuaternionsTest, EulerAnglesGiveTheirTurn)
{
    const float pi = 3.14159265f, nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<TVec3f> angles = {
        {0, 0, 0}, {1e-7f, 0, 0}, {pi, 0, 0}, {-pi, pi, -pi}, {2 * pi, 0, 0}, {0, pi / 2, 0}, {0, -pi / 2, 1},
        {0.3f, pi / 2, -0.7f}, {8191.9f, -8192.1f, 8192}, {1e5f, -3e5f, 7e6f}, {-1e9f, 0.5f, 1e9f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-20, 20);
    for (int i = 0; i < 20000; ++i)
        angles.push_back({turn(random), turn(random), turn(random)});
    std::vector<Quaternion> q(angles.size());
    // One call converts the whole batch, so result i belongs to angles[i].
    tsxhost::internal::EulerQuaternions(angles.data(), angles.size(), q.data());
    for (std::size_t i = 0; i < angles.size(); ++i)
        ASSERT_LE(Degrees(FromEuler(angles[i]), q[i]), 1e-3)
            << "angles " << angles[i].x << ", " << angles[i].y << ", " << angles[i].z;

    const TVec3f odd{nan, 1, std::numeric_limits<float>::infinity()};
    Quaternion none;
    tsxhost::internal::EulerQuaternions(&odd, 1, &none);
    EXPECT_LE(Degrees(FromEuler({0, 1, 0}), none), 1e-3) << "a non-finite angle is no turn about its axis";
}

TEST(KeyQuaternionsTest, MatricesGiveTheirTurnAtEveryAngle)
{
    const double h = std::sqrt(0.5), near = std::sin(1e-4);
    // With w = 0 these are half turns, about an axis, a diagonal, or an axis 1e-4 radians off x.
    // {0, cos, 0, near} falls 2e-4 radians short of a half turn about y. In the last one w = 0.5
    // makes the trace 4 * 0.25 - 1 = 0.
    std::vector<Exact> turns = {
        {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {h, h, 0, 0}, {0, h, -h, 0}, {-h, 0, h, 0},
        {std::cos(1e-4), near, 0, 0}, {0, std::cos(1e-4), 0, near}, {0.5, -0.5, 0.5, 0.5},
    };
    std::mt19937 random(11);
    // Normally distributed components, scaled to length one, favour no direction, so the random
    // turns cover all rotations evenly.
    std::normal_distribution<double> component;
    for (int i = 0; i < 20000; ++i) {
        Exact q{component(random), component(random), component(random), component(random)};
        const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (double& c : q)
            c /= length;
        turns.push_back(q);
    }
    for (const Exact& q : turns) {
        const std::array<float, 9> m = MatrixOf(q);
        ASSERT_LE(Degrees(q, tsxhost::internal::MatrixQuaternion(m.data())), 1e-3)
            << "quaternion " << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3];
    }

    for (const float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::array<float, 9> m = MatrixOf({0, 0, 0, 1});
        // Entry 5 lies off the diagonal, so the trace is still a finite 3 and the bad value has to
        // be noticed elsewhere.
        m[5] = odd;
        EXPECT_EQ(tsxhost::internal::MatrixQuaternion(m.data()), (Quaternion{0, 0, 0, 1})) << odd;
    }
}

// Expects a unit quaternion. A quarter turn about z, {0, 0, 0.707, 0.707}, takes (1, 0, 0) to t =
// (0, 1.414, 0) and on to (0, 1, 0).
TVec3f Rotated(const float (&q)[4], TVec3f p)
{
    // p + 2 w (v x p) + 2 v x (v x p)
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const TVec3f t{2 * (y * p.z - z * p.y), 2 * (z * p.x - x * p.z), 2 * (x * p.y - y * p.x)};
    return {p.x + w * t.x + (y * t.z - z * t.y), p.y + w * t.y + (z * t.x - x * t.z),
            p.z + w * t.z + (x * t.y - y * t.x)};
}

// Keys of a node set at one frame and turned at the next ones: each key's
// quaternion moves the unit points as the node's world matrix did then.
TEST_F(HostTest, TurnKeysMoveAsTheKeyedNodeDid)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    tsxGNodeCreateScript(p);
    TVec3f rotation{0.2f, -0.7f, 1.1f};
    ASSERT_EQ(tsxGNodeSetRotation(p, &rotation), 1);
    struct World {
        float m[3][4];
    };
    std::vector<World> worlds;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame > 0) {
            // The turns add up from frame to frame, about an axis that changes and is not of unit
            // length; frame 3 adds a half turn.
            TVec3f center{0.5f, -1.0f, 2.0f}, axis{0.3f, 0.9f, -0.4f * float(frame)};
            ASSERT_EQ(tsxGNodeRotate(p, &center, &axis, frame == 3 ? 3.14159265f : 0.7f, 0), 1);
        }
        tsxAnimSetActiveTime(float(frame));
        ASSERT_EQ(tsxSobjSetFrame(p, tsxFRAME_PLACEMENT), 1);
        World world;
        tsxhost::WorldMatrix(p, world.m);
        worlds.push_back(world);
    }
    const std::vector<tsxhost::TurnKey> keys = tsxhost::TurnKeys(p);
    ASSERT_EQ(keys.size(), worlds.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(keys[k].frame, int(k));
        const auto& world = worlds[k].m;
        for (const TVec3f& unit : {V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}) {
            const TVec3f moved = Apply(world, unit);
            // Turning about a centre away from the node also shifts it, so the translation column
            // is taken off to leave the turn alone. Three unit points are enough to fix a linear
            // map.
            const TVec3f expected{moved.x - world[0][3], moved.y - world[1][3], moved.z - world[2][3]};
            EXPECT_TRUE(Near(Rotated(keys[k].turn, unit), expected, 1e-5f)) << "frame " << k;
        }
    }
    EXPECT_TRUE(tsxhost::TurnKeys(0).empty());
}

} // namespace
