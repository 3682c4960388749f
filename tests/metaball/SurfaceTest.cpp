// Surfaces of many primitives: closed and consistently wound, vertices on
// the threshold, normals along the field's gradient out of the surface,
// the same bytes for the same input.
#include "FountainCloud.h"
#include "Kernels.h"
#include "MeshProperties.h"
#include "Metaballs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace edmetaball;

namespace {

// A tight clump of balls of mixed sizes, from a fixed sequence: many cells
// of the grid see several balls and faces with saddles.
std::vector<Primitive> Clump(int count, float spread)
{
    std::vector<Primitive> balls;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i)
        balls.push_back({{spread * next(), spread * next(), spread * next()}, 0.02f + 0.08f * next()});
    return balls;
}

struct CloudCase {
    const char* what;
    std::vector<Primitive> balls;
    float resolution;
};

std::vector<CloudCase> Clouds()
{
    return {{"fountain_300", FountainCloud(300), kDefaultResolution},
            {"clump", Clump(120, 0.5f), kDefaultResolution},
            {"coarse_clump", Clump(120, 0.5f), kMinResolution},
            {"coarse_fountain", FountainCloud(200, 7), 1.5f},
            {"mixed_size_fountain", FountainCloud(300, 3, 0.1f, 0.2f), kDefaultResolution}};
}

class Cloud : public testing::TestWithParam<CloudCase> {};

TEST_P(Cloud, IsClosedAndFacesOut)
{
    const CloudCase& c = GetParam();
    Settings settings;
    settings.resolution = c.resolution;
    const Mesh mesh = Polygonise(c.balls, settings);
    ASSERT_GT(mesh.TriangleCount(), 100u);
    EXPECT_EQ(ClosureFault(mesh), "");
    EXPECT_GT(EnclosedVolume(mesh), 0.0);
}

// Each vertex on the surface, to a small part of a cell (the distance from
// the threshold by the field's slope), and its normal against the field's
// gradient, both from the brute-force field.
TEST_P(Cloud, VerticesSitOnTheSurfaceFacingDownTheField)
{
    const CloudCase& c = GetParam();
    Settings settings;
    settings.resolution = c.resolution;
    const Mesh mesh = Polygonise(c.balls, settings);
    // Coarse grids cut more of the field's curve.
    const double tolerance = c.resolution >= kDefaultResolution ? 0.08 : 0.2;
    const double step = mesh.cellSize * 1e-3;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 5) {
        const Vertex& v = mesh.vertices[i];
        double gradient[3];
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 up = v.position, down = v.position;
            (&up.x)[axis] += static_cast<float>(step);
            (&down.x)[axis] -= static_cast<float>(step);
            gradient[axis] = (FieldAt(c.balls, settings, up) - FieldAt(c.balls, settings, down)) / (2.0 * step);
        }
        const double slope = std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] + gradient[2] * gradient[2]);
        const double off = std::abs(FieldAt(c.balls, settings, v.position) - kDefaultThreshold) / slope;
        ASSERT_LT(off, tolerance * mesh.cellSize) << "vertex " << i;
        const double along = -(gradient[0] * v.normal.x + gradient[1] * v.normal.y + gradient[2] * v.normal.z) / slope;
        ASSERT_GT(along, 0.95) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Clouds, Cloud, testing::ValuesIn(Clouds()),
                         [](const testing::TestParamInfo<CloudCase>& info) { return info.param.what; });

bool SameBytes(const Mesh& a, const Mesh& b)
{
    return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) == 0;
}

TEST(Determinism, SameInputSameBytes)
{
    const auto cloud = FountainCloud(300);
    const Mesh once = Polygonise(cloud);
    Polygoniser reused;
    Mesh mesh;
    // The working memory kept from other frames changes nothing.
    reused.Polygonise(Clump(50, 0.3f), {}, mesh);
    reused.Polygonise(cloud, {}, mesh);
    EXPECT_TRUE(SameBytes(once, mesh));
    reused.Polygonise(cloud, {}, mesh);
    EXPECT_TRUE(SameBytes(once, mesh));
}

// The vector loops built for SSE2 and for AVX2 make the same bytes, so the
// surface does not depend on the machine it was made on.
TEST(Determinism, EveryInstructionSetGivesTheSameBytes)
{
    const Kernels* wide = Kernels::Wide();
    if (wide == nullptr)
        GTEST_SKIP() << "THIS MACHINE HAS NO AVX2: the AVX2 build of the vector loops is not compared with SSE2's";
    PolygoniserWith baseline(Kernels::Baseline());
    PolygoniserWith widest(*wide);
    for (const CloudCase& c : Clouds()) {
        Settings settings;
        settings.resolution = c.resolution;
        Mesh narrow, broad;
        baseline.Polygonise(c.balls, settings, narrow);
        widest.Polygonise(c.balls, settings, broad);
        ASSERT_GT(narrow.TriangleCount(), 100u) << c.what;
        EXPECT_TRUE(SameBytes(narrow, broad)) << c.what;
    }
}

// Rounding must not make a neighbouring block see a shared grid point on
// the other side: a ball whose surface runs along a block's face, on and
// off the lattice, stays closed.
TEST(BlockSeams, HoldAcrossFacesAndCorners)
{
    for (const float offset : {0.0f, 1e-7f, -1e-7f, 0.5f, 0.25f}) {
        Settings settings;
        const float radius = 0.4f;
        const Mesh probe = Polygonise(std::vector<Primitive>{{{0.0f, 0.0f, 0.0f}, radius}}, settings);
        const float block = static_cast<float>(probe.cellSize * 8.0);
        const std::vector<Primitive> ball = {{{block * 3.0f + offset * float(probe.cellSize), block * 2.0f, -block}, radius}};
        const Mesh mesh = Polygonise(ball, settings);
        EXPECT_EQ(ClosureFault(mesh), "") << "offset " << offset;
        EXPECT_EQ(ComponentCount(mesh), 1);
    }
}

} // namespace
