#include "VertexPlacement.h"

#include "BallLanes.h"

#include <algorithm>
#include <cmath>

namespace edmetaball {

namespace {

// Up to four edges side by side.
struct EdgeLanes {
    Lanes point[3];     // the lower end, in cells from the grid's origin
    Lanes direction[3]; // the edge's axis as a unit vector
    Lanes low, high;    // the field at the two ends
};

// A vertex this far (in cells) from its first guess gets a second sample.
constexpr float kFarMove = 0.1f;

constexpr float kDirection[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

EdgeLanes LoadEdges(const Block& block, const BlockField& field, std::span<const EdgePoint> edges)
{
    const float base[3] = {float(block.coord[0] * kBlockCells), float(block.coord[1] * kBlockCells),
                           float(block.coord[2] * kBlockCells)};
    EdgeLanes e;
    for (int l = 0; l < kLanes; ++l) {
        // Lanes past the end repeat the last edge; they are not kept.
        const EdgePoint& p = edges[std::min<std::size_t>(l, edges.size() - 1)];
        const int index = PointIndex(p.x, p.y, p.z);
        e.point[0].v[l] = base[0] + float(p.x);
        e.point[1].v[l] = base[1] + float(p.y);
        e.point[2].v[l] = base[2] + float(p.z);
        e.direction[0].v[l] = kDirection[p.axis][0];
        e.direction[1].v[l] = kDirection[p.axis][1];
        e.direction[2].v[l] = kDirection[p.axis][2];
        e.low.v[l] = field.values[index];
        e.high.v[l] = field.values[index + kAxisStride[p.axis]];
    }
    return e;
}

// Where a straight line from `from` to `to` crosses the threshold, as a
// fraction in [0, 1]; the ends must lie on opposite sides.
float Crossing(float from, float to, float threshold)
{
    const float span = to - from;
    const float t = (threshold - from) / (span != 0.0f ? span : 1.0f);
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

// The field and its gradient at four points, lane by lane, from the balls:
// sum of (1 − q)³ and of −6 (1 − q)² (p − c) / R². Each lane adds the balls
// in the same order, so a point's sample does not depend on its lane.
void SampleLanes(const BlockGrid& grid, std::span<const std::uint32_t> balls, const Lanes (&at)[3], Lanes& value,
                 Lanes (&gradient)[3])
{
    value = {};
    gradient[0] = gradient[1] = gradient[2] = {};
    for (const std::uint32_t i : balls) {
        const CellBall& b = grid.balls[i];
        for (int l = 0; l < kLanes; ++l) {
            const float dx = at[0].v[l] - b.x, dy = at[1].v[l] - b.y, dz = at[2].v[l] - b.z;
            float rest = 1.0f - (dx * dx + dy * dy + dz * dz) * b.invReach2;
            rest = rest > 0.0f ? rest : 0.0f;
            const float rest2 = rest * rest;
            const float weight = -6.0f * rest2 * b.invReach2;
            value.v[l] += rest2 * rest;
            gradient[0].v[l] += weight * dx;
            gradient[1].v[l] += weight * dy;
            gradient[2].v[l] += weight * dz;
        }
    }
}

void Append(const BlockGrid& grid, const float (&at)[3], const float (&normal)[3], Mesh& mesh)
{
    // In single precision: the output's own, so nothing is lost.
    const float cell = static_cast<float>(grid.cell);
    mesh.vertices.push_back({{static_cast<float>(grid.origin[0]) + cell * at[0], static_cast<float>(grid.origin[1]) + cell * at[1],
                              static_cast<float>(grid.origin[2]) + cell * at[2]},
                             {normal[0], normal[1], normal[2]}});
}

// Against the gradient, unit; false on a flat spot of the field.
bool Outward(float gx, float gy, float gz, float (&normal)[3])
{
    const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const float scale = -1.0f / length;
    normal[0] = gx * scale, normal[1] = gy * scale, normal[2] = gz * scale;
    return true;
}

void PlaceFour(const BlockGrid& grid, const Block& block, const BlockField& field, std::span<const EdgePoint> edges, Vertex* out)
{
    const float t = grid.threshold;
    const EdgeLanes e = LoadEdges(block, field, edges);
    Lanes guess, at[3];
    for (int l = 0; l < kLanes; ++l)
        guess.v[l] = Crossing(e.low.v[l], e.high.v[l], t);
    for (int c = 0; c < 3; ++c) {
        for (int l = 0; l < kLanes; ++l)
            at[c].v[l] = e.point[c].v[l] + guess.v[l] * e.direction[c].v[l];
    }
    Lanes value, gradient[3];
    SampleLanes(grid, grid.BallsOf(block), at, value, gradient);
    // The part of the edge known to hold the crossing, with the field at its
    // ends, and the crossing's estimate within it.
    Lanes along, first, last, firstValue, lastValue;
    for (int l = 0; l < kLanes; ++l) {
        const float g = guess.v[l], sample = value.v[l], v0 = e.low.v[l], v1 = e.high.v[l];
        const bool split = sample != t && g > 0.0f && g < 1.0f;
        const bool beyondGuess = (sample >= t) == (v0 >= t);
        first.v[l] = split && beyondGuess ? g : 0.0f;
        last.v[l] = split && !beyondGuess ? g : 1.0f;
        firstValue.v[l] = split && beyondGuess ? sample : v0;
        lastValue.v[l] = split && !beyondGuess ? sample : v1;
        along.v[l] = first.v[l] + (last.v[l] - first.v[l]) * Crossing(firstValue.v[l], lastValue.v[l], t);
    }
    // Where the vertex moved far from the guess, the field there once more:
    // the same step in the part this sample leaves, and the gradient there.
    // Elsewhere the guess's gradient serves.
    float moved = 0.0f;
    for (int l = 0; l < kLanes; ++l)
        moved = std::max(moved, std::abs(along.v[l] - guess.v[l]));
    if (moved > kFarMove) {
        for (int c = 0; c < 3; ++c) {
            for (int l = 0; l < kLanes; ++l)
                at[c].v[l] = e.point[c].v[l] + along.v[l] * e.direction[c].v[l];
        }
        SampleLanes(grid, grid.BallsOf(block), at, value, gradient);
        for (int l = 0; l < kLanes; ++l) {
            const float a = along.v[l], sample = value.v[l];
            const bool split = sample != t && a > first.v[l] && a < last.v[l];
            const bool beyond = (sample >= t) == (firstValue.v[l] >= t);
            const float from = beyond ? a : first.v[l], to = beyond ? last.v[l] : a;
            const float c = Crossing(beyond ? sample : firstValue.v[l], beyond ? lastValue.v[l] : sample, t);
            along.v[l] = split ? from + (to - from) * c : a;
        }
    }
    for (int c = 0; c < 3; ++c) {
        for (int l = 0; l < kLanes; ++l)
            at[c].v[l] = e.point[c].v[l] + along.v[l] * e.direction[c].v[l];
    }
    Lanes normal[3];
    for (int l = 0; l < kLanes; ++l) {
        const float gx = gradient[0].v[l], gy = gradient[1].v[l], gz = gradient[2].v[l];
        const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
        const bool flat = !(length > 0.0f && length < INFINITY);
        const float scale = -1.0f / (flat ? 1.0f : length);
        const float out = e.low.v[l] >= t ? 1.0f : -1.0f;
        normal[0].v[l] = flat ? out * e.direction[0].v[l] : gx * scale;
        normal[1].v[l] = flat ? out * e.direction[1].v[l] : gy * scale;
        normal[2].v[l] = flat ? out * e.direction[2].v[l] : gz * scale;
    }
    // In single precision: the output's own, so nothing is lost.
    const float cell = static_cast<float>(grid.cell);
    Lanes world[3];
    for (int c = 0; c < 3; ++c) {
        const float origin = static_cast<float>(grid.origin[c]);
        for (int l = 0; l < kLanes; ++l)
            world[c].v[l] = origin + cell * at[c].v[l];
    }
    const std::size_t count = std::min<std::size_t>(edges.size(), kLanes);
    for (std::size_t l = 0; l < count; ++l)
        out[l] = {{world[0].v[l], world[1].v[l], world[2].v[l]}, {normal[0].v[l], normal[1].v[l], normal[2].v[l]}};
}

} // namespace

void PlaceEdgeVertices(const BlockGrid& grid, const Block& block, const BlockField& field, std::span<const EdgePoint> edges,
                       Mesh& mesh)
{
    const std::size_t start = mesh.vertices.size();
    mesh.vertices.resize(start + edges.size());
    for (std::size_t first = 0; first < edges.size(); first += kLanes)
        PlaceFour(grid, block, field, edges.subspan(first), mesh.vertices.data() + start + first);
}

void PlaceCentreVertex(const BlockGrid& grid, const Block& block, const BlockField& field, int x, int y, int z,
                       const CellLoop& loop, Vec3 loopNormals, Mesh& mesh)
{
    const float t = grid.threshold;
    float middle[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < loop.count; ++i) {
        const int e = loop.edges[i];
        const int axis = CubeCases::EdgeAxis(e);
        const auto s = CubeCases::EdgeStart(e);
        const int at[3] = {x + s[0], y + s[1], z + s[2]};
        const int index = PointIndex(at[0], at[1], at[2]);
        const float along = Crossing(field.values[index], field.values[index + kAxisStride[axis]], t);
        for (int c = 0; c < 3; ++c)
            middle[c] += (float(block.coord[c] * kBlockCells + at[c]) + (c == axis ? along : 0.0f)) / float(loop.count);
    }
    // A Newton step along the gradient takes the middle onto the surface,
    // kept within the cell.
    Lanes at[3], value, gradient[3];
    for (int c = 0; c < 3; ++c)
        at[c] = {{middle[c], middle[c], middle[c], middle[c]}};
    SampleLanes(grid, grid.BallsOf(block), at, value, gradient);
    const float g2 = gradient[0].v[0] * gradient[0].v[0] + gradient[1].v[0] * gradient[1].v[0] + gradient[2].v[0] * gradient[2].v[0];
    if (g2 > 0.0f && g2 < INFINITY) {
        const float step = (t - value.v[0]) / g2;
        const int corner[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            const float low = float(block.coord[c] * kBlockCells + corner[c]);
            middle[c] = std::clamp(middle[c] + step * gradient[c].v[0], low, low + 1.0f);
            at[c] = {{middle[c], middle[c], middle[c], middle[c]}};
        }
        SampleLanes(grid, grid.BallsOf(block), at, value, gradient);
    }
    float normal[3];
    if (!Outward(gradient[0].v[0], gradient[1].v[0], gradient[2].v[0], normal) &&
        !Outward(-loopNormals.x, -loopNormals.y, -loopNormals.z, normal)) {
        normal[0] = 0.0f, normal[1] = 0.0f, normal[2] = 1.0f;
    }
    Append(grid, middle, normal, mesh);
}

} // namespace edmetaball
