#include "GroundGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

void AddLine(std::vector<LineVertex>& out, const float from[3], const float to[3], Rgba8 color)
{
    out.push_back({from[0], from[1], from[2], color});
    out.push_back({to[0], to[1], to[2], color});
}

// A grid line along `axis` (0: x, 1: y) at `across` on the other axis,
// running [from, to]. Where it lies on the positive half of an axis it
// leaves that stretch to the axis: both would fight over the same pixels.
void AddGridLine(std::vector<LineVertex>& out, int axis, float across, float from, float to, float axisLength)
{
    const auto point = [axis, across](float along) {
        return axis == 0 ? std::array<float, 3>{along, across, 0.0f} : std::array<float, 3>{across, along, 0.0f};
    };
    const auto segment = [&](float a, float b) {
        if (b > a)
            AddLine(out, point(a).data(), point(b).data(), kGridColor);
    };
    if (across != 0.0f) {
        segment(from, to);
        return;
    }
    segment(from, std::min(to, 0.0f));
    segment(std::max(from, axisLength), to);
}

} // namespace

GridLayout GridFor(const Camera& camera)
{
    GridLayout layout;
    const float distance = camera.distance > 0.0f ? camera.distance : 1.0f;
    layout.step = std::pow(10.0f, std::round(std::log10(distance / 10.0f)));
    layout.centreX = std::lround(camera.target.x() / layout.step);
    layout.centreY = std::lround(camera.target.y() / layout.step);
    return layout;
}

std::vector<LineVertex> GridAndAxes(const GridLayout& layout)
{
    std::vector<LineVertex> out;
    const long h = layout.halfLines;
    const float xFrom = layout.At(layout.centreX - h), xTo = layout.At(layout.centreX + h);
    const float yFrom = layout.At(layout.centreY - h), yTo = layout.At(layout.centreY + h);
    for (long i = -h; i <= h; ++i) {
        // Lines along x sit at whole steps of y, and the other way round.
        AddGridLine(out, 0, layout.At(layout.centreY + i), xFrom, xTo, layout.AxisLength(0));
        AddGridLine(out, 1, layout.At(layout.centreX + i), yFrom, yTo, layout.AxisLength(1));
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float x[3] = {layout.AxisLength(0), 0.0f, 0.0f};
    const float y[3] = {0.0f, layout.AxisLength(1), 0.0f};
    const float z[3] = {0.0f, 0.0f, layout.AxisLength(2)};
    AddLine(out, origin, x, kAxisXColor);
    AddLine(out, origin, y, kAxisYColor);
    AddLine(out, origin, z, kAxisZColor);
    return out;
}
