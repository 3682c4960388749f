/*
 * Checks how the forces act on a particle and how they look after their proxies, the host objects
 * that give magnet and turbulence their position. Gravity has no proxy and adds to Acceleration,
 * the magnet adds to Force, and turbulence moves Position directly. Proxies are followed from
 * hidden creation through showing, hiding and moving to deletion with the force. When no proxy
 * could be made, applying the force must change nothing and make no host call.
 */
#include "EngineFixture.h"
#include "Forces.h"
#include "ParticleBase.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using ForcesTest = EngineTest;

TVec3f LocationOf(tsxSOBJ obj)
{
    return tsxhost::PlacementOf(obj).location;
}

void MoveTo(tsxSOBJ obj, TVec3f location)
{
    tsxGNodeSetLocation(obj, &location);
}

// Strength 0.5 gives 0.5 / -500 = -0.001. The second Apply shows that Acceleration adds up over
// calls while Vector holds the amount of a single one.
TEST_F(ForcesTest, GravityAddsStrengthOverMinus500ToAcceleration)
{
    TGravity gravity;
    EXPECT_EQ(gravity.Proxy, 0u);
    gravity.Strength = 0.5;
    TParticleBase p;
    gravity.Apply(&p);
    EXPECT_VEC3_NEAR(p.Acceleration, 0.0f, 0.0f, -0.001f, 0.0);
    gravity.Apply(&p);
    EXPECT_VEC3_NEAR(p.Acceleration, 0.0f, 0.0f, -0.001f - 0.001f, 0.0);
    EXPECT_VEC3_NEAR(gravity.Vector, 0.0f, 0.0f, -0.001f, 0.0);
    EXPECT_VEC3_NEAR(p.Force, 0.0f, 0.0f, 0.0f, 0.0);
}

// The place and colour expected of a proxy nobody has moved yet.
struct ProxyCase {
    const char* name;
    TVec3f location;
    TColorRGBA colour;
};

// Visibility and presence are separate: a hidden proxy is still in the scene, and its location can
// be read.
void ExpectHiddenProxy(tsxSOBJ proxy, const ProxyCase& expected)
{
    SCOPED_TRACE(expected.name);
    ASSERT_NE(proxy, 0u);
    EXPECT_TRUE(tsxhost::InScene(proxy));
    EXPECT_FALSE(tsxhost::IsVisible(proxy));
    EXPECT_VEC3_NEAR(LocationOf(proxy), expected.location.x, expected.location.y, expected.location.z, 0.0);
    const auto materials = tsxhost::MaterialsOf(proxy);
    ASSERT_FALSE(materials.empty());
    for (tsxMATERIAL m : materials) {
        const TColorRGBA c = tsxhost::ColorOf(m);
        EXPECT_EQ(c.red, expected.colour.red);
        EXPECT_EQ(c.green, expected.colour.green);
        EXPECT_EQ(c.blue, expected.colour.blue);
        EXPECT_EQ(c.alpha, expected.colour.alpha);
    }
}

TEST_F(ForcesTest, ProxiesAreBuiltHiddenAndPaintedThroughATemporaryMaterial)
{
    const std::size_t materialsBefore = tsxhost::Materials().size();
    TMagnet magnet;
    TTurbulent turbulence;
    ExpectHiddenProxy(magnet.Proxy, {"magnet", {1.0f, 1.0f, 1.0f}, {128, 128, 0, 128}});
    // The baseline was taken before either force existed, so a temporary material left behind
    // would make the total too large.
    ExpectHiddenProxy(turbulence.Proxy, {"turbulence", {0.0f, 0.0f, 1.0f}, {128, 0, 0, 16}});
    // Only the proxies' own materials are left: the temporary ones are gone.
    EXPECT_EQ(tsxhost::Materials().size(), materialsBefore + tsxhost::MaterialsOf(magnet.Proxy).size() +
                                               tsxhost::MaterialsOf(turbulence.Proxy).size());
    // The shapes to compare with are built after the material count, which they could otherwise
    // disturb.
    EXPECT_EQ(tsxhost::GeometryKey(magnet.Proxy), tsxhost::GeometryKey(tsxCreateCube(1, 0.3f, 0.3f, 0.3f)));
    EXPECT_EQ(tsxhost::GeometryKey(turbulence.Proxy), tsxhost::GeometryKey(tsxCreateSphere(12, 10, 0.3f)));
    EXPECT_EQ(magnet.Strength, 0.0);
    EXPECT_EQ(turbulence.Radius, 0.0);
}

TEST_F(ForcesTest, ShowHideAndCreateProxyAgain)
{
    TMagnet magnet;
    const tsxSOBJ proxy = magnet.Proxy;
    magnet.ShowProxy();
    EXPECT_TRUE(tsxhost::IsVisible(proxy));
    magnet.HideProxy();
    EXPECT_FALSE(tsxhost::IsVisible(proxy));
    const std::size_t objects = tsxhost::ObjectCount();
    // A second CreateProxy must keep the proxy it has; a new one would change the object count and
    // lose the old one's place.
    magnet.CreateProxy();
    EXPECT_EQ(magnet.Proxy, proxy);
    EXPECT_EQ(tsxhost::ObjectCount(), objects);
}

TEST_F(ForcesTest, DestroyingAForceDeletesItsProxy)
{
    auto* turbulence = new TTurbulent();
    const tsxSOBJ proxy = turbulence->Proxy;
    ASSERT_TRUE(tsxhost::IsLive(proxy));
    // Deleted through the base pointer on purpose: the proxy must go even when the caller knows
    // just TForceBase.
    delete static_cast<TForceBase*>(turbulence);
    EXPECT_FALSE(tsxhost::IsLive(proxy));
}

struct MagnetCase {
    double strength;
    float expectedZ; // proxy at (1, 1, 1), particle at (1, 1, 3)
};

class MagnetStrengthTest : public ForcesTest, public ::testing::WithParamInterface<MagnetCase> {};

TEST_P(MagnetStrengthTest, InverseSquarePullIntoForce)
{
    TMagnet magnet;
    magnet.Strength = GetParam().strength;
    TParticleBase p;
    p.Position = TVec3f{1.0f, 1.0f, 3.0f};
    // A force already present on another axis, to show that the magnet adds to Force and does not
    // overwrite it.
    p.Force = TVec3f{0.5f, 0.0f, 0.0f};
    magnet.Apply(&p);
    EXPECT_VEC3_NEAR(p.Force, 0.5f, 0.0f, GetParam().expectedZ, 1e-7);
    EXPECT_VEC3_NEAR(p.Acceleration, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(p.Position, 1.0f, 1.0f, 3.0f, 0.0);
}

// The distance is 2, so strength 1 gives 1 / 4 towards the proxy, which is -0.25 in z. A negative
// strength pushes away, and 4 gives -1.
INSTANTIATE_TEST_SUITE_P(Strengths, MagnetStrengthTest,
                         ::testing::Values(MagnetCase{1.0, -0.25f}, MagnetCase{-1.0, 0.25f}, MagnetCase{0.0, 0.0f},
                                           MagnetCase{4.0, -1.0f}));

// The proxy is moved after the magnet was built, so Apply has to read its present location: at
// distance 3 along x the pull is 1 / 9.
TEST_F(ForcesTest, MagnetFollowsItsProxy)
{
    TMagnet magnet;
    magnet.Strength = 1.0;
    MoveTo(magnet.Proxy, TVec3f{3.0f, 0.0f, 0.0f});
    TParticleBase p;
    magnet.Apply(&p);
    EXPECT_VEC3_NEAR(p.Force, 1.0f / 9.0f, 0.0f, 0.0f, 1e-7);
}

TEST_F(ForcesTest, MagnetAtTheParticleCountsAsDistanceOneThousandth)
{
    TMagnet magnet;
    magnet.Strength = 1.0;
    TParticleBase p;
    // The same point as the proxy's starting place. The check asks just for finite numbers, not
    // for a particular force.
    p.Position = TVec3f{1.0f, 1.0f, 1.0f};
    magnet.Apply(&p);
    // A zero distance would make the factor infinite and the force not a number.
    EXPECT_TRUE(std::isfinite(p.Force.x) && std::isfinite(p.Force.y) && std::isfinite(p.Force.z));
}

struct TurbulenceCase {
    const char* name;
    TVec3f position; // proxy at (0, 0, 1)
    double radius;
    double strength;
    bool jolted;
};

class TurbulenceTest : public ForcesTest, public ::testing::WithParamInterface<TurbulenceCase> {};

// The six draws form three differences, x, y and z in that order, which are scaled to length 1.
// The particle then jumps by strength * 0.1 along that direction, so strength 1 moves it 0.1.
TEST_P(TurbulenceTest, StrictlyInsideTheRadiusDrawsSixAndJolts)
{
    const TurbulenceCase& c = GetParam();
    TTurbulent turbulence;
    turbulence.Radius = c.radius;
    turbulence.Strength = c.strength;
    SetRandomStateForTesting(777u);
    TParticleBase p;
    p.Position = c.position;
    turbulence.Apply(&p);

    ReferenceRandom reference(777u);
    if (!c.jolted) {
        // Outside the radius the generator must not advance either, or distant particles would
        // change the random numbers of others.
        EXPECT_EQ(RandomStateForTesting(), 777u);
        EXPECT_VEC3_NEAR(p.Position, c.position.x, c.position.y, c.position.z, 0.0);
        return;
    }
    float r[6];
    for (float& value : r)
        value = reference.NextFloat();
    EXPECT_EQ(RandomStateForTesting(), reference.State());
    const TVec3f direction{r[0] - r[1], r[2] - r[3], r[4] - r[5]};
    const double length = Length(direction);
    const double jolt = c.strength * 0.1;
    EXPECT_VEC3_NEAR(p.Position, c.position.x + direction.x / length * jolt, c.position.y + direction.y / length * jolt,
                     c.position.z + direction.z / length * jolt, 1e-6);
    EXPECT_VEC3_NEAR(p.Velocity, 0.0f, 0.0f, 0.0f, 0.0);
}

// At z = 2 the distance equals the radius and nothing happens, while at 1.999 it is 0.999 and the
// particle is jolted. Strength 0 inside still uses up six draws though the jolt has length 0, and
// radius 0 excludes even the centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurbulenceTest,
    ::testing::Values(TurbulenceCase{"AtTheRadius", {0.0f, 0.0f, 2.0f}, 1.0, 1.0, false},
                      TurbulenceCase{"JustInside", {0.0f, 0.0f, 1.999f}, 1.0, 1.0, true},
                      TurbulenceCase{"InsideWithoutStrength", {0.0f, 0.0f, 1.5f}, 1.0, 0.0, true},
                      TurbulenceCase{"RadiusZeroAtTheCentre", {0.0f, 0.0f, 1.0f}, 0.0, 1.0, false},
                      TurbulenceCase{"Outside", {5.0f, 0.0f, 1.0f}, 1.0, 1.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoProxyCase {
    const char* name;
    bool magnet;
};

class ForceWithoutProxyTest : public ForcesTest, public ::testing::WithParamInterface<NoProxyCase> {};

// When the host gives no shape, the force acts as if it were absent.
TEST_P(ForceWithoutProxyTest, ActsAsAbsent)
{
    // Makes the next host call fail, so it has to be set right before the force is built.
    tsxhost::FailAtCall(1);
    std::unique_ptr<TForceBase> force;
    if (GetParam().magnet)
        force = std::make_unique<TMagnet>();
    else
        force = std::make_unique<TTurbulent>();
    tsxhost::FailAtCall(0);
    ASSERT_EQ(force->Proxy, 0u);
    EXPECT_EQ(tsxhost::ObjectCount(), 0u);
    // Strength and radius are large enough to act on a particle at the origin, which leaves the
    // missing proxy as the reason for no effect.
    force->Strength = 1.0;
    if (auto* turbulence = dynamic_cast<TTurbulent*>(force.get()))
        turbulence->Radius = 100.0;
    TParticleBase p;
    const std::uint64_t calls = tsxhost::CallCount();
    force->Apply(&p);
    force->ShowProxy();
    force->HideProxy();
    // With no proxy, Apply, ShowProxy and HideProxy must return before they reach the host.
    EXPECT_EQ(tsxhost::CallCount(), calls);
    EXPECT_EQ(RandomStateForTesting(), 0u);
    EXPECT_VEC3_NEAR(p.Force, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_VEC3_NEAR(p.Position, 0.0f, 0.0f, 0.0f, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Forces, ForceWithoutProxyTest,
                         ::testing::Values(NoProxyCase{"Magnet", true}, NoProxyCase{"Turbulence", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
