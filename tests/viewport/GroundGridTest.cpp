/*
 * Checks the ground grid and the axes as bare line lists, with nothing drawn. GridFor turns a
 * camera into a layout, GridAndAxes turns that into vertices, and Segments pairs them up again.
 * Colour tells grid lines from axes, and the axes are expected as the last three segments, in the
 * order x, y, z.
 */
#include "GroundGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Segment {
    LineVertex a, b;
};

std::vector<Segment> Segments(const std::vector<LineVertex>& lines)
{
    std::vector<Segment> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        out.push_back({lines[i], lines[i + 1]});
    return out;
}

// Looks at the first end's red and green only, so an axis colour has to differ from the grid's in
// one of those two.
bool IsGrid(const Segment& s) { return s.a.color.r == kGridColor.r && s.a.color.g == kGridColor.g; }

TEST(GroundGridTest, SpacingFollowsTheCameraDistanceInPowersOfTen)
{
    struct Case {
        // The step changes somewhere between 25 and 40, and 2, 0.5 and 0 share the step 0.1: even
        // a distance of 0 must give a usable grid.
        float distance, step;
    } const cases[] = {{10, 1}, {25, 1}, {40, 10}, {100, 10}, {2, 0.1f}, {0.5f, 0.1f}, {0, 0.1f}};
    for (const Case& c : cases) {
        Camera camera;
        camera.distance = c.distance;
        EXPECT_FLOAT_EQ(GridFor(camera).step, c.step) << c.distance;
    }
}

// Grid lines lie in z = 0 on whole steps around the target, and never on
// the stretch of a centre line that an axis draws.
TEST(GroundGridTest, GridSurroundsTheTargetAndLeavesTheAxesTheirPixels)
{
    const QVector3D targets[] = {{0, 0, 0}, {3.4f, -2.6f, 5}, {-45, -45, 0}, {1000, 0, 0}};
    for (const QVector3D& target : targets) {
        Camera camera;
        camera.target = target;
        const GridLayout layout = GridFor(camera);
        // Starting inside out lets the first grid line set both limits; with no grid line at all
        // the two checks after the loop fail.
        float minX = 1e9f, maxX = -1e9f;
        for (const Segment& s : Segments(GridAndAxes(layout))) {
            if (!IsGrid(s))
                continue;
            EXPECT_EQ(s.a.z, 0.0f);
            EXPECT_EQ(s.b.z, 0.0f);
            minX = std::min({minX, s.a.x, s.b.x});
            maxX = std::max({maxX, s.a.x, s.b.x});
            // A line of constant y runs along x. The constant coordinate is "across", and from..to
            // is the stretch covered.
            const bool alongX = s.a.y == s.b.y;
            const float across = alongX ? s.a.y : s.a.x;
            const float from = alongX ? std::min(s.a.x, s.b.x) : std::min(s.a.y, s.b.y);
            const float to = alongX ? std::max(s.a.x, s.b.x) : std::max(s.a.y, s.b.y);
            // Rounding to whole steps must change nothing: with step 1, -3 stays -3, but -2.6
            // would become -3 and fail.
            EXPECT_FLOAT_EQ(std::round(across / layout.step) * layout.step, across);
            if (across == 0.0f) {
                const float axis = layout.AxisLength(alongX ? 0 : 1);
                // The axis covers 0 to its length, so a grid line there must end by the origin or
                // start where the axis stops.
                EXPECT_TRUE(to <= 0.0f || from >= axis) << "grid over an axis at " << from << ".." << to;
            }
        }
        EXPECT_LT(minX, target.x());
        EXPECT_GT(maxX, target.x());
    }
}

TEST(GroundGridTest, AxesRunFromTheOriginInTheirOwnColours)
{
    const GridLayout layout = GridFor(Camera{});
    const std::vector<Segment> segments = Segments(GridAndAxes(layout));
    ASSERT_GE(segments.size(), 3u);
    const Rgba8 colors[] = {kAxisXColor, kAxisYColor, kAxisZColor};
    for (int axis = 0; axis < 3; ++axis) {
        const Segment& s = segments[segments.size() - 3 + static_cast<std::size_t>(axis)];
        const float end[3] = {s.b.x, s.b.y, s.b.z};
        EXPECT_EQ(s.a.x, 0.0f);
        EXPECT_EQ(s.a.y, 0.0f);
        EXPECT_EQ(s.a.z, 0.0f);
        EXPECT_FLOAT_EQ(end[axis], layout.AxisLength(axis)) << axis;
        EXPECT_EQ(s.b.color.r, colors[axis].r) << axis;
        EXPECT_EQ(s.b.color.b, colors[axis].b) << axis;
    }
}

} // namespace
