// Two primitives flow into one surface when their fields together reach the
// threshold between them, and stay two when they do not; the neck between
// them is as wide as the field says, and the threshold sets how far apart
// they still merge.
#include "MeshProperties.h"
#include "Metaballs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace edmetaball;

namespace {

std::vector<Primitive> Pair(double distance, float radius = 0.1f)
{
    const float half = static_cast<float>(distance / 2.0);
    return {{{0.3f - half, 0.2f, 0.1f}, radius}, {{0.3f + half, 0.2f, 0.1f}, radius}};
}

// The distance (in radii) below which two equal primitives merge: the
// midpoint gets half the threshold from each, w((d/2)² / R²) = T / 2.
double MergeDistance(float threshold)
{
    const double reach = 1.0 / std::sqrt(1.0 - std::cbrt(double(threshold)));
    return 2.0 * reach * std::sqrt(1.0 - std::cbrt(threshold / 2.0));
}

struct PairCase {
    double distance; // in radii
    int pieces;
};

class TwoPrimitives : public testing::TestWithParam<PairCase> {};

TEST_P(TwoPrimitives, MergeWhenTheirFieldsMeet)
{
    ASSERT_NEAR(MergeDistance(kDefaultThreshold), 2.545, 0.001);
    const auto pair = Pair(GetParam().distance * 0.1);
    const Mesh mesh = Polygonise(pair);
    EXPECT_EQ(ClosureFault(mesh), "");
    EXPECT_EQ(ComponentCount(mesh), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Distances, TwoPrimitives,
                         testing::Values(PairCase{0.0, 1}, PairCase{1.0, 1}, PairCase{2.0, 1}, PairCase{2.4, 1},
                                         PairCase{2.7, 2}, PairCase{3.9, 2}, PairCase{6.0, 2}));

// The surface crosses the plane halfway between them in a ring whose
// radius ρ solves 2 w(((d/2)² + ρ²) / R²) = T.
TEST(Neck, IsAsWideAsTheFieldSays)
{
    const double r = 0.1, d = 2.2 * r, reach = 2.0 * r;
    const double expected = std::sqrt(reach * reach * (1.0 - std::cbrt(kDefaultThreshold / 2.0)) - d * d / 4.0);
    const auto pair = Pair(d, static_cast<float>(r));
    const Mesh mesh = Polygonise(pair);
    const double mid = 0.3;
    double sum = 0.0;
    int count = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = mesh.vertices[mesh.indices[t + k]].position;
            const Vec3 b = mesh.vertices[mesh.indices[t + (k + 1) % 3]].position;
            if ((a.x - mid) * (b.x - mid) >= 0.0)
                continue;
            const double s = (mid - a.x) / (double(b.x) - a.x);
            const double y = a.y + s * (b.y - a.y) - 0.2, z = a.z + s * (b.z - a.z) - 0.1;
            sum += std::hypot(y, z);
            ++count;
        }
    }
    ASSERT_GT(count, 20);
    EXPECT_NEAR(sum / count / expected, 1.0, 0.03);
}

// A higher threshold reaches further: a pair too far apart to merge at the
// default merges near the top of the range, and parts again at the bottom.
TEST(Threshold, SetsHowFarApartPrimitivesMerge)
{
    const auto pair = Pair(0.3);
    const struct {
        float threshold;
        int pieces;
    } cases[] = {{kMinThreshold, 2}, {kDefaultThreshold, 2}, {kMaxThreshold, 1}};
    for (const auto& c : cases) {
        Settings settings;
        settings.threshold = c.threshold;
        const Mesh mesh = Polygonise(pair, settings);
        EXPECT_EQ(ComponentCount(mesh), c.pieces) << "threshold " << c.threshold;
        EXPECT_EQ(ClosureFault(mesh), "");
    }
    EXPECT_GT(MergeDistance(kMaxThreshold), 3.0);
    EXPECT_LT(MergeDistance(kMinThreshold), 2.2);
}

} // namespace
