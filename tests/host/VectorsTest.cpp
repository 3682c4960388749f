// The host's vector arithmetic: in place, aliasing-safe, right-handed.
#include "HostTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(HostVectors, ArithmeticInPlace)
{
    TVec3f a{1, 2, 3}, b{4, 5, 6};
    // The functions return their first argument, so the pointer itself is compared.
    EXPECT_EQ(tsxAddVec3f(&a, &b), &a);
    EXPECT_TRUE(Near(a, V(5, 7, 9)));
    EXPECT_EQ(tsxSubVec3f(&a, &b), &a);
    EXPECT_TRUE(Near(a, V(1, 2, 3)));
    EXPECT_EQ(tsxMulScalar3f(&a, -2), &a);
    EXPECT_TRUE(Near(a, V(-2, -4, -6)));
    // Both arguments are the same vector, which must still give twice the old value: -2 becomes
    // -4.
    tsxAddVec3f(&a, &a);
    EXPECT_TRUE(Near(a, V(-4, -8, -12))) << "a vector added to itself";
    tsxSubVec3f(&b, &b);
    EXPECT_TRUE(Near(b, V(0, 0, 0)));
}

TEST(HostVectors, NormaliseAndDistance)
{
    // The length is sqrt(9 + 16) = 5, which is returned, while the vector is divided by it in
    // place: 3 / 5 = 0.6 and 4 / 5 = 0.8.
    TVec3f a{3, 0, 4};
    EXPECT_FLOAT_EQ(tsxNormalize3f(&a), 5.0f);
    EXPECT_TRUE(Near(a, V(0.6f, 0, 0.8f)));
    // A zero vector has no direction. It must stay as it is and not turn into NaN through a
    // division by zero.
    TVec3f zero{0, 0, 0};
    EXPECT_EQ(tsxNormalize3f(&zero), 0.0f);
    EXPECT_TRUE(Near(zero, V(0, 0, 0)));
    TVec3f p{1, 1, 1}, q{1, 4, 5};
    EXPECT_FLOAT_EQ(tsxDistanceToPoint3f(&p, &q), 5.0f);
    EXPECT_FLOAT_EQ(tsxDistanceToPoint3f(&p, &p), 0.0f);
}

TEST(HostVectors, RotationFollowsTheRightHandRule)
{
    struct Case {
        TVec3f axis, in, out;
    };
    const float t = 0.4f;
    // With the thumb along the axis, a positive angle follows the fingers: about y, z turns
    // towards x; about z, x towards y; about x, y towards z.
    const std::vector<Case> cases = {
        {V(0, 1, 0), V(0, 0, 1), V(std::sin(t), 0, std::cos(t))},
        {V(0, 0, 1), V(1, 0, 0), V(std::cos(t), std::sin(t), 0)},
        {V(1, 0, 0), V(0, 1, 0), V(0, std::cos(t), std::sin(t))},
        {V(0, 5, 0), V(0, 0, 1), V(std::sin(t), 0, std::cos(t))}, // the axis is normalised
        {V(0, 0, 0), V(1, 2, 3), V(1, 2, 3)},                     // no axis: no turn
    };
    TVec3f origin{0, 0, 0};
    for (const auto& c : cases) {
        tsxTXMX3f m;
        TVec3f axis = c.axis, v = c.in;
        ASSERT_EQ(tsxMakeRotMx3f(&origin, &axis, t, &m, 0), 1);
        // Input and output are the same vector, so all three old components are needed until the
        // last new one has been worked out.
        tsxRotateVect3f(&v, &v, &m);
        EXPECT_TRUE(Near(v, c.out));
    }
}

TEST(HostVectors, RotationAboutALineThroughAPoint)
{
    // The matrix must move the point to the origin, turn, and move back. Relative to the point v
    // is (1, 0, 5); a quarter turn about z makes it (0, 1, 5), and adding the point gives (1, 1,
    // 5).
    TVec3f point{1, 0, 0}, axis{0, 0, 1}, v{2, 0, 5};
    tsxTXMX3f m;
    tsxMakeRotMx3f(&point, &axis, kPi / 2, &m, 0);
    EXPECT_EQ(tsxTransformVect3f(&v, &v, &m), &v);
    EXPECT_TRUE(Near(v, V(1, 1, 5)));
    // A point on the line itself, at any height along it, must not move.
    TVec3f onAxis{1, 0, -3};
    tsxTransformVect3f(&onAxis, &onAxis, &m);
    EXPECT_TRUE(Near(onAxis, V(1, 0, -3)));
    // The rotation part alone ignores the translation.
    TVec3f direction{1, 0, 0}, out{};
    EXPECT_EQ(tsxRotateVect3f(&out, &direction, &m), &out);
    EXPECT_TRUE(Near(out, V(0, 1, 0)));
    EXPECT_TRUE(Near(direction, V(1, 0, 0)));
}

TEST(HostVectors, NullArgumentsAreRefused)
{
    TVec3f a{1, 2, 3};
    tsxTXMX3f m{};
    EXPECT_EQ(tsxAddVec3f(nullptr, &a), nullptr);
    EXPECT_EQ(tsxAddVec3f(&a, nullptr), nullptr);
    EXPECT_EQ(tsxSubVec3f(&a, nullptr), nullptr);
    EXPECT_EQ(tsxMulScalar3f(nullptr, 2), nullptr);
    EXPECT_EQ(tsxNormalize3f(nullptr), 0.0f);
    EXPECT_EQ(tsxDistanceToPoint3f(&a, nullptr), 0.0f);
    EXPECT_EQ(tsxTransformVect3f(&a, nullptr, &m), nullptr);
    EXPECT_EQ(tsxTransformVect3f(&a, &a, nullptr), nullptr);
    EXPECT_EQ(tsxRotateVect3f(nullptr, &a, &m), nullptr);
    EXPECT_EQ(tsxMakeRotMx3f(&a, nullptr, 1, &m, 0), 0);
    EXPECT_EQ(tsxMakeRotMx3f(&a, &a, 1, nullptr, 0), 0);
    // The vector was the first argument of several refused calls, so this shows that they refuse
    // before they write.
    EXPECT_TRUE(Near(a, V(1, 2, 3)));
}

// Lengths come out right however large or small the vector: squares that
// overflow or sink below the normal floats do not turn a long vector into
// nothing, nor a tiny distance into zero.
TEST(HostVectors, LengthsAtTheEdgesOfTheFloatRange)
{
    struct Case {
        const char* what;
        TVec3f v;
        float length;
        TVec3f unit;
    };
    // Floats end near 3.4e38 and the smallest subnormal is about 1.4e-45. The square of 3e30 is
    // 9e60 and becomes infinite; the square of 3e-25 is 9e-50 and becomes zero. The square of
    // 1e-20 is 1e-40, a subnormal that has already lost digits, so its root would be slightly off.
    const std::vector<Case> cases = {
        {"ordinary", V(1, 2, 2), 3.0f, V(1.0f / 3, 2.0f / 3, 2.0f / 3)},
        {"squares overflow", V(3e30f, 0, -4e30f), 5e30f, V(0.6f, 0, -0.8f)},
        {"squares underflow", V(0, 3e-25f, 4e-25f), 5e-25f, V(0, 0.6f, 0.8f)},
        {"one square subnormal", V(1e-20f, 0, 0), 1e-20f, V(1, 0, 0)},
        {"largest float", V(std::numeric_limits<float>::max(), 0, 0), std::numeric_limits<float>::max(), V(1, 0, 0)},
    };
    for (const Case& c : cases) {
        // Each case works on its own copies because normalising overwrites the vector.
        TVec3f origin{0, 0, 0}, point = c.v, v = c.v;
        // EXPECT_FLOAT_EQ measures in units of the last place, so it stays strict even at 5e-25,
        // where a fixed tolerance would take zero for right.
        EXPECT_FLOAT_EQ(tsxDistanceToPoint3f(&point, &origin), c.length) << c.what;
        EXPECT_FLOAT_EQ(tsxDistanceToPoint3f(&origin, &point), c.length) << c.what;
        EXPECT_FLOAT_EQ(tsxNormalize3f(&v), c.length) << c.what;
        EXPECT_TRUE(Near(v, c.unit)) << c.what;
    }
    TVec3f far{-3e30f, 0, 0}, farOther{3e30f, 0, 0};
    EXPECT_FLOAT_EQ(tsxDistanceToPoint3f(&far, &farOther), 6e30f) << "a difference whose square overflows";
    // A length that is not a number counts as no length: zero is returned and no component is
    // divided.
    TVec3f notANumber{NAN, 1, 1};
    EXPECT_EQ(tsxNormalize3f(&notANumber), 0.0f);
    EXPECT_TRUE(std::isnan(notANumber.x) && notANumber.y == 1.0f) << "left as it was";
}

} // namespace
