// What the polygoniser makes of empty, broken and absurd groups and of
// settings out of range: the rules Metaballs.h and GridPlan.h give.
#include "MeshProperties.h"
#include "Metaballs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace edmetaball;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Primitive kGood{{0.1f, -0.2f, 0.3f}, 0.05f};

// The sizes are compared first, and && stops at a mismatch, so memcmp reads only as many vertices
// as both meshes hold. Vertices are compared by their bytes, not their float values: 0.0 against
// -0.0 counts as a difference.
bool SameBytes(const Mesh& a, const Mesh& b)
{
    return a.vertices.size() == b.vertices.size() && a.indices == b.indices && a.cellSize == b.cellSize &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
}

TEST(EmptyGroup, HasNoSurface)
{
    const Mesh mesh = Polygonise({});
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_EQ(mesh.cellSize, 0.0);
}

struct BrokenCase {
    // Serves as the test's name as it stands, so it may hold only letters, digits and underscores
    // and must not occur twice.
    const char* what;
    Primitive primitive;
};

class BrokenPrimitive : public testing::TestWithParam<BrokenCase> {};

// Alone it makes no surface; beside a good one it changes nothing.
TEST_P(BrokenPrimitive, AddsNothing)
{
    const Primitive broken = GetParam().primitive;
    EXPECT_TRUE(Polygonise({&broken, 1}).vertices.empty());
    // With a broken primitive on each side of the good one, the good one sits at index 1 instead
    // of 0. Equal bytes therefore also show that its place in the list leaves no trace in the
    // mesh.
    const std::vector<Primitive> mixed = {broken, kGood, broken};
    EXPECT_TRUE(SameBytes(Polygonise(mixed), Polygonise({&kGood, 1})));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenPrimitive,
    testing::Values(BrokenCase{"zero_radius", {{0, 0, 0}, 0.0f}}, BrokenCase{"negative_radius", {{0, 0, 0}, -0.05f}},
                    BrokenCase{"nan_radius", {{0, 0, 0}, kNaN}}, BrokenCase{"infinite_radius", {{0, 0, 0}, kInf}},
                    BrokenCase{"nan_centre", {{kNaN, 0, 0}, 0.05f}}, BrokenCase{"infinite_centre", {{0, -kInf, 0}, 0.05f}},
                    BrokenCase{"beyond_the_world", {{2.0e15f, 0, 0}, 0.05f}},
                    BrokenCase{"reach_beyond_the_world", {{0, 0, 0}, 6.0e14f}}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.what; });

TEST(Settings, OutOfRangeAreClampedAndNonNumbersMeanTheDefault)
{
    const Mesh plain = Polygonise({&kGood, 1});
    // Takes both settings on each call, so a comparison can move one out of range while the other
    // stays at its default on both sides.
    const auto with = [](float threshold, float resolution) {
        Settings s;
        s.threshold = threshold;
        s.resolution = resolution;
        return Polygonise({&kGood, 1}, s);
    };
    EXPECT_TRUE(SameBytes(with(kNaN, kNaN), plain));
    EXPECT_TRUE(SameBytes(with(5.0f, kDefaultResolution), with(kMaxThreshold, kDefaultResolution)));
    EXPECT_TRUE(SameBytes(with(-1.0f, kDefaultResolution), with(kMinThreshold, kDefaultResolution)));
    EXPECT_TRUE(SameBytes(with(kDefaultThreshold, 0.0f), with(kDefaultThreshold, kMinResolution)));
    // An infinity has a sign and is clamped like a huge number; only NaN falls back to the
    // default.
    EXPECT_TRUE(SameBytes(with(kDefaultThreshold, -kInf), with(kDefaultThreshold, kMinResolution)));
    EXPECT_TRUE(SameBytes(with(kDefaultThreshold, 1e9f), with(kDefaultThreshold, kMaxResolution)));
    // Resolution 1: a cell of about the radius, still a closed blob.
    const Mesh coarse = with(kDefaultThreshold, kMinResolution);
    EXPECT_EQ(ClosureFault(coarse), "");
    // With the radius at 0.05 the cell must lie above about 0.0455 and at most at 0.05, which
    // shows the resolution really went down to one cell a radius.
    EXPECT_LE(coarse.cellSize, kGood.radius);
    EXPECT_GT(coarse.cellSize, kGood.radius / 1.1);
}

TEST(RadiusFromSize, IsHalfTheGeometricMeanOfAGoodSize)
{
    // The second size multiplies to 0.008, whose cube root is 0.2 and half of that 0.1. A zero,
    // negative, NaN or infinite side gives 0. The last product would overflow a float, yet the
    // answer, 1.5e38, still fits one.
    const struct {
        Vec3 size;
        float radius;
    } cases[] = {{{0.2f, 0.2f, 0.2f}, 0.1f},  {{0.1f, 0.2f, 0.4f}, 0.1f},   {{1.0f, 1.0f, 8.0f}, 1.0f},
                 {{0.0f, 1.0f, 1.0f}, 0.0f},  {{-1.0f, 1.0f, 1.0f}, 0.0f},  {{1.0f, kNaN, 1.0f}, 0.0f},
                 {{1.0f, 1.0f, kInf}, 0.0f},  {{3.0e38f, 3.0e38f, 3.0e38f}, 1.5e38f}};
    for (const auto& c : cases) {
        const float r = RadiusFromSize(c.size);
        // The tolerance scales with the expected radius, so where 0 is expected it is 0 too and
        // the result must be exactly zero.
        EXPECT_NEAR(r, c.radius, c.radius * 1e-5f) << c.size.x << " " << c.size.y << " " << c.size.z;
    }
}

// The grid's limits keep absurd groups to a bounded piece of work: a coarser
// grid, said so, still a closed surface.
TEST(AbsurdGroups, AreCoarsenedNotRunAway)
{
    // The radii differ by a factor of a million, so cells fine enough for the small ball would be
    // far too many across the large one.
    std::vector<Primitive> mote_and_planet = {{{0, 0, 0}, 1e-4f}, {{500, 0, 0}, 100.0f}};
    std::vector<Primitive> far_apart;
    // The digits of i pick a corner of a cube 1e6 on a side: i = 5 gives (1e6, 0, 1e6). Eight unit
    // balls leave nearly all of the box around them empty.
    for (int i = 0; i < 8; ++i)
        far_apart.push_back({{float(i % 2) * 1e6f, float(i / 2 % 2) * 1e6f, float(i / 4) * 1e6f}, 1.0f});
    std::vector<Primitive> swarm;
    // Fills layers of 31 by 31, 961 balls each, at a spacing of half a radius, so many balls
    // overlap at any place inside. Ball 1000 lands at column 8, row 1, layer 1.
    for (int i = 0; i < 30000; ++i)
        swarm.push_back({{float(i % 31) * 0.01f, float(i / 31 % 31) * 0.01f, float(i / 961) * 0.01f}, 0.02f});
    for (const auto* group : {&mote_and_planet, &far_apart, &swarm}) {
        const Mesh mesh = Polygonise(*group);
        EXPECT_TRUE(mesh.coarsened);
        EXPECT_FALSE(mesh.vertices.empty());
        EXPECT_LT(mesh.TriangleCount(), 12'000'000u);
        EXPECT_EQ(ClosureFault(mesh), "");
    }
}

} // namespace
