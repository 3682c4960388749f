// GroundGrid.h — the ground grid in the host's xy plane (z = 0) and the three
// axes from the origin. The grid's spacing follows the camera's distance in
// powers of ten, so it reads the same whether the scene is a thimble or a
// hall, and it is laid around the point the camera looks at, on whole steps,
// so that it never runs out under the user's eyes.
#pragma once

#include "Camera.h"
#include "ViewportColors.h"

#include <vector>

struct GridLayout {
    float step = 1.0f;
    int halfLines = 20; // lines on each side of the centre
    long centreX = 0;   // in whole steps from the origin
    long centreY = 0;
    float Extent() const { return step * static_cast<float>(halfLines); }
    // Where line number `line` of a direction lies; line 0 passes the origin.
    float At(long line) const { return step * static_cast<float>(line); }
    // x and y reach as far as the grid does from the origin; z stands half as tall.
    float AxisLength(int axis) const { return axis == 2 ? Extent() * 0.5f : Extent(); }
};

struct LineVertex {
    float x, y, z;
    Rgba8 color;
};

GridLayout GridFor(const Camera& camera);

// Pairs of vertices, one pair per line segment: grid lines first, then the
// x, y and z axes.
std::vector<LineVertex> GridAndAxes(const GridLayout& layout);
