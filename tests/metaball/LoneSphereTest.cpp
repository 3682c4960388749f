// A lone primitive's surface is the sphere of its radius, closed and facing
// out, at every scale and place and for every threshold.
#include "MeshProperties.h"
#include "Metaballs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace edmetaball;

namespace {

struct LoneCase {
    const char* what;
    // Also the point the radial error and the outward directions are measured from, so the checks
    // hold wherever the ball is placed.
    Vec3 centre;
    float radius;
    float threshold;
};

class LoneSphere : public testing::TestWithParam<LoneCase> {};

TEST_P(LoneSphere, IsItsSphereClosedAndFacingOut)
{
    const LoneCase& c = GetParam();
    const Primitive ball{c.centre, c.radius};
    Settings settings;
    settings.threshold = c.threshold;
    const Mesh mesh = Polygonise({&ball, 1}, settings);

    // Stops the test here, since an empty mesh has no closure fault and would pass the vertex loop
    // below without a single check.
    ASSERT_FALSE(mesh.vertices.empty());
    EXPECT_EQ(ClosureFault(mesh), "");
    EXPECT_EQ(ComponentCount(mesh), 1);
    EXPECT_FALSE(mesh.coarsened);
    // The resolution stays at its default in all the cases, so at least four cells must span a
    // radius whatever the scale or threshold.
    EXPECT_LE(mesh.cellSize, c.radius / 4.0);
    EXPECT_LT(WorstRadialError(mesh, c.centre, c.radius), 0.02);
    // The ratio taken from this may run from 0.95 to 0.99, so a surface holding the sphere's full
    // volume fails as surely as one that cuts too deep.
    const double volume = 4.0 / 3.0 * std::numbers::pi * std::pow(double(c.radius), 3);
    // Chords cut inside the sphere: an inscribed surface holds a little less.
    EXPECT_NEAR(EnclosedVolume(mesh) / volume, 0.97, 0.02);
    for (const Vertex& v : mesh.vertices) {
        // Widened to double before subtracting, so the difference adds no float rounding of its
        // own when the ball lies far from the origin.
        const double out[3] = {double(v.position.x) - c.centre.x, double(v.position.y) - c.centre.y,
                               double(v.position.z) - c.centre.z};
        const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        // The cosine of the angle between the normal and the direction out from the centre, given
        // a unit normal, which the last check confirms. Above 0.99 means within about 8 degrees,
        // and an inward normal would come out negative.
        const double along = (out[0] * v.normal.x + out[1] * v.normal.y + out[2] * v.normal.z) / length;
        ASSERT_GT(along, 0.99) << "normal at (" << v.position.x << ", " << v.position.y << ", " << v.position.z << ")";
        ASSERT_NEAR(std::hypot(v.normal.x, v.normal.y, v.normal.z), 1.0, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, LoneSphere,
    testing::Values(LoneCase{"fountain drop", {0.0f, 0.0f, 0.41f}, 0.05f, kDefaultThreshold},
                    LoneCase{"large drop", {1.5f, -2.0f, 0.3f}, 0.1f, kDefaultThreshold},
                    LoneCase{"unit ball off the lattice", {0.3141f, 0.2718f, -0.577f}, 1.0f, kDefaultThreshold},
                    LoneCase{"dust mote", {0.02f, -0.01f, 0.005f}, 1.0e-4f, kDefaultThreshold},
                    LoneCase{"microscopic", {1.0e-6f, 2.0e-6f, 0.0f}, 3.0e-7f, kDefaultThreshold},
                    LoneCase{"planet", {-5000.0f, 0.0f, 2000.0f}, 1000.0f, kDefaultThreshold},
                    LoneCase{"far from the origin", {1.0e4f, 1.0e4f, -1.0e4f}, 2.0f, kDefaultThreshold},
                    LoneCase{"lowest threshold", {0.0f, 0.0f, 0.0f}, 0.5f, kMinThreshold},
                    LoneCase{"highest threshold", {0.0f, 0.0f, 0.0f}, 0.5f, kMaxThreshold},
                    LoneCase{"threshold one half", {0.1f, 0.2f, 0.3f}, 0.5f, 0.5f}),
    [](const testing::TestParamInfo<LoneCase>& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores in these names, so "dust mote"
        // becomes "dust_mote". Two cases must not become equal this way. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
