#include "VertexPlacement.h"

#include "Kernels.h"
#include "Lanes.h"

#include <algorithm>
#include <cmath>

namespace edmetaball {

namespace {

// W edges side by side, in cells from the block's lower corner.
template <int W>
struct EdgeLanes {
    using Floats = typename Lanes<W>::Floats;
    Floats point[3];     // the lower end
    Floats direction[3]; // the edge's axis as a unit vector
    Floats low, high;    // the field at the two ends
};

// The field and its gradient at W points.
template <int W>
struct SampleLanes {
    using Floats = typename Lanes<W>::Floats;
    Floats value;
    Floats gradient[3];
};

// The part of an edge known to hold the crossing, as fractions along it,
// with the field at its ends.
template <int W>
struct Bracket {
    using Floats = typename Lanes<W>::Floats;
    Floats from, to, fromValue, toValue;
};

// A vertex this far (in cells) from its first guess is taken up again: two
// more steps, and its normal from a sample where they end.
constexpr float kFarMove = 0.1f;
constexpr int kFarSteps = 2;

template <int W>
[[gnu::always_inline]] inline void Directions(typename Lanes<W>::Ints axis, EdgeLanes<W>& e)
{
    using Floats = typename Lanes<W>::Floats;
    for (int c = 0; c < 3; ++c)
        e.direction[c] = Select(axis == c, Splat<Floats>(1.0f), Splat<Floats>(0.0f));
}

template <int W>
[[gnu::always_inline]] inline EdgeLanes<W> LoadEdges(const PendingEdges& edges, int first)
{
    using Floats = typename Lanes<W>::Floats;
    EdgeLanes<W> e;
    Directions<W>(Load<typename Lanes<W>::Ints>(edges.axis + first), e);
    e.point[0] = Load<Floats>(edges.x + first);
    e.point[1] = Load<Floats>(edges.y + first);
    e.point[2] = Load<Floats>(edges.z + first);
    e.low = Load<Floats>(edges.low + first);
    e.high = Load<Floats>(edges.high + first);
    return e;
}

// Where a straight line from `from` to `to` crosses the threshold, as a
// fraction in [0, 1]; the ends must lie on opposite sides.
template <class Floats>
[[gnu::always_inline]] inline Floats Crossing(Floats from, Floats to, float threshold)
{
    const Floats span = to - from;
    const Floats t = (threshold - from) / Select(span != 0.0f, span, Splat<Floats>(1.0f));
    return Min(Max(t, Splat<Floats>(0.0f)), Splat<Floats>(1.0f));
}

// The field, sum of (1 − q)³, and its gradient, sum of −6 (1 − q)² (p − c) / R²,
// at W points, the balls added in order.
template <int W>
[[gnu::always_inline]] inline SampleLanes<W> Sample(const BlockBalls& balls, const typename Lanes<W>::Floats (&at)[3])
{
    using Floats = typename Lanes<W>::Floats;
    SampleLanes<W> s = {};
    for (std::size_t n = 0; n < balls.Size(); ++n) {
        const float inv = balls.invReach2[n];
        const Floats dx = at[0] - balls.x[n], dy = at[1] - balls.y[n], dz = at[2] - balls.z[n];
        const Floats rest = Max(1.0f - (dx * dx + dy * dy + dz * dz) * inv, Splat<Floats>(0.0f));
        const Floats rest2 = rest * rest;
        const Floats weight = (-6.0f * inv) * rest2;
        s.value += rest2 * rest;
        s.gradient[0] += weight * dx;
        s.gradient[1] += weight * dy;
        s.gradient[2] += weight * dz;
    }
    return s;
}

// The positions along the edges after a sample at `along`: the bracket
// narrowed to the side of the sample holding the crossing, and a Newton
// step within it. Where the step leaves the bracket, the straight line
// across the bracket is taken instead; where it stays inside but jumps
// more than half the bracket (a flat stretch of an edge grazing the
// surface, where the slope says little), the bracket's middle, which at
// least halves what is left.
template <int W>
[[gnu::always_inline]] inline typename Lanes<W>::Floats Step(const EdgeLanes<W>& e, const SampleLanes<W>& s,
                                                           typename Lanes<W>::Floats along, Bracket<W>& b,
                                                           float threshold)
{
    using Floats = typename Lanes<W>::Floats;
    using Mask = typename Lanes<W>::Mask;
    const Mask beyond = (s.value >= threshold) == (b.fromValue >= threshold);
    const Mask inside = (along > b.from) & (along < b.to);
    const Mask raiseFrom = inside & beyond, lowerTo = inside & ~beyond;
    b.from = Select(raiseFrom, along, b.from);
    b.fromValue = Select(raiseFrom, s.value, b.fromValue);
    b.to = Select(lowerTo, along, b.to);
    b.toValue = Select(lowerTo, s.value, b.toValue);
    const Floats slope =
        s.gradient[0] * e.direction[0] + s.gradient[1] * e.direction[1] + s.gradient[2] * e.direction[2];
    const Floats newton = along + (threshold - s.value) / slope;
    const Floats secant = b.from + (b.to - b.from) * Crossing(b.fromValue, b.toValue, threshold);
    const Floats jump = newton - along, half = (b.to - b.from) * 0.5f;
    const Mask tame = (jump < half) & (jump > -half);
    const Floats middle = (b.from + b.to) * 0.5f;
    const Floats next = Select((newton > b.from) & (newton < b.to), Select(tame, newton, middle), secant);
    return Select(s.value == threshold, along, next);
}

template <int W>
[[gnu::always_inline]] inline void PointsAlong(const EdgeLanes<W>& e, typename Lanes<W>::Floats along,
                                               typename Lanes<W>::Floats (&at)[3])
{
    for (int c = 0; c < 3; ++c)
        at[c] = e.point[c] + along * e.direction[c];
}

// Unit normals against the gradient; on a flat spot along the edge, out of
// its inside end.
template <int W>
[[gnu::always_inline]] inline void Normals(const EdgeLanes<W>& e, const SampleLanes<W>& s, float threshold,
                                           typename Lanes<W>::Floats (&normal)[3])
{
    using Floats = typename Lanes<W>::Floats;
    using Mask = typename Lanes<W>::Mask;
    const Floats(&g)[3] = s.gradient;
    const Floats length = Sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    const Mask flat = ~((length > 0.0f) & (length < INFINITY));
    const Floats scale = -1.0f / Select(flat, Splat<Floats>(1.0f), length);
    const Floats outward = Select(e.low >= threshold, Splat<Floats>(1.0f), Splat<Floats>(-1.0f));
    for (int c = 0; c < 3; ++c)
        normal[c] = Select(flat, outward * e.direction[c], g[c] * scale);
}

// Writes lanes [0, count) as vertices, each at its slot.
template <int W>
[[gnu::always_inline]] inline void Store(const BlockGrid& grid, const Block& block,
                                         const typename Lanes<W>::Floats (&at)[3],
                                         const typename Lanes<W>::Floats (&normal)[3], int count, Vertex* const* out)
{
    // In single precision: the output's own, so nothing is lost.
    const float cell = static_cast<float>(grid.cell);
    typename Lanes<W>::Floats world[3];
    for (int c = 0; c < 3; ++c)
        world[c] = static_cast<float>(grid.origin[c]) + cell * (float(block.coord[c] * kBlockCells) + at[c]);
    for (int l = 0; l < count; ++l)
        *out[l] = {{world[0][l], world[1][l], world[2][l]}, {normal[0][l], normal[1][l], normal[2][l]}};
}

// The first pass, W edges at a time; the vertices that moved far are kept
// in `far` for the second.
template <int W>
[[gnu::always_inline]] inline void FirstPass(const BlockGrid& grid, const Block& block, const BlockField& field,
                                             const PendingEdges& edges, std::vector<FarVertex>& far, Vertex* vertices)
{
    using Floats = typename Lanes<W>::Floats;
    const float t = grid.threshold;
    for (int first = 0; first < edges.count; first += W) {
        const int count = std::min(edges.count - first, W);
        const EdgeLanes<W> e = LoadEdges<W>(edges, first);
        Bracket<W> b = {Splat<Floats>(0.0f), Splat<Floats>(1.0f), e.low, e.high};
        const Floats guess = Crossing(e.low, e.high, t);
        Floats at[3];
        PointsAlong(e, guess, at);
        const SampleLanes<W> s = Sample<W>(field.balls, at);
        const Floats along = Step(e, s, guess, b, t);
        PointsAlong(e, along, at);
        Floats normal[3];
        Normals(e, s, t, normal);
        Vertex* out[W];
        for (int l = 0; l < W; ++l)
            out[l] = vertices + first + l;
        Store<W>(grid, block, at, normal, count, out);
        const Floats moved = along - guess;
        const auto isFar = (moved > kFarMove) | (moved < -kFarMove);
        if (!Any(isFar))
            continue;
        for (int l = 0; l < count; ++l) {
            if (isFar[l])
                far.push_back({first + l, along[l], b.from[l], b.to[l], b.fromValue[l], b.toValue[l]});
        }
    }
}

// The second pass over the vertices that moved far, W at a time.
template <int W>
[[gnu::always_inline]] inline void FarPass(const BlockGrid& grid, const Block& block, const BlockField& field,
                                           const PendingEdges& edges, const std::vector<FarVertex>& far,
                                           Vertex* vertices)
{
    using Floats = typename Lanes<W>::Floats;
    const float t = grid.threshold;
    for (std::size_t first = 0; first < far.size(); first += W) {
        const int count = static_cast<int>(std::min<std::size_t>(far.size() - first, W));
        EdgeLanes<W> e;
        Bracket<W> b;
        Floats along;
        typename Lanes<W>::Ints axis;
        Vertex* out[W];
        for (int l = 0; l < W; ++l) {
            // Lanes past the end repeat the last vertex; they are not kept.
            const FarVertex& f = far[first + static_cast<std::size_t>(std::min(l, count - 1))];
            const int k = f.edge;
            e.point[0][l] = edges.x[k], e.point[1][l] = edges.y[k], e.point[2][l] = edges.z[k];
            e.low[l] = edges.low[k], e.high[l] = edges.high[k];
            axis[l] = edges.axis[k];
            along[l] = f.along;
            b.from[l] = f.from, b.to[l] = f.to, b.fromValue[l] = f.fromValue, b.toValue[l] = f.toValue;
            out[l] = vertices + k;
        }
        Directions<W>(axis, e);
        Floats at[3];
        for (int step = 0; step < kFarSteps; ++step) {
            PointsAlong(e, along, at);
            along = Step(e, Sample<W>(field.balls, at), along, b, t);
        }
        PointsAlong(e, along, at);
        Floats normal[3];
        Normals(e, Sample<W>(field.balls, at), t, normal);
        Store<W>(grid, block, at, normal, count, out);
    }
}

template <int W>
[[gnu::always_inline]] inline void PlaceEdgesWith(const BlockGrid& grid, const Block& block, const BlockField& field,
                                                  const PendingEdges& edges, std::vector<FarVertex>& far, Vertex* out)
{
    far.clear();
    FirstPass<W>(grid, block, field, edges, far, out);
    FarPass<W>(grid, block, field, edges, far, out);
}

} // namespace

void PlaceEdgesBaseline(const BlockGrid& grid, const Block& block, const BlockField& field, const PendingEdges& edges,
                        std::vector<FarVertex>& far, Vertex* out)
{
    PlaceEdgesWith<4>(grid, block, field, edges, far, out);
}

EDMETABALL_WIDE void PlaceEdgesWide(const BlockGrid& grid, const Block& block, const BlockField& field,
                                    const PendingEdges& edges, std::vector<FarVertex>& far, Vertex* out)
{
    PlaceEdgesWith<8>(grid, block, field, edges, far, out);
}

void PendingEdges::PadToLanes()
{
    if (count == 0)
        return;
    const int last = count - 1;
    for (int k = count; k % kLanes != 0; ++k) {
        x[k] = x[last], y[k] = y[last], z[k] = z[last];
        low[k] = low[last], high[k] = high[last], axis[k] = axis[last];
    }
}

void VertexPlacer::PlaceEdges(const BlockGrid& grid, const Block& block, const BlockField& field,
                              const PendingEdges& edges, const Kernels& kernels, Mesh& mesh)
{
    const std::size_t start = mesh.vertices.size();
    mesh.vertices.resize(start + static_cast<std::size_t>(edges.count));
    kernels.placeEdges(grid, block, field, edges, far_, mesh.vertices.data() + start);
}

namespace {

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

SampleLanes<4> SampleAt(const BlockBalls& balls, const float (&point)[3])
{
    using Floats = Lanes<4>::Floats;
    const Floats at[3] = {Splat<Floats>(point[0]), Splat<Floats>(point[1]), Splat<Floats>(point[2])};
    return Sample<4>(balls, at);
}

// Where a straight line between two values crosses the threshold.
float CrossingOf(float from, float to, float threshold)
{
    const float span = to - from;
    const float t = (threshold - from) / (span != 0.0f ? span : 1.0f);
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void PlaceCentreVertex(const BlockGrid& grid, const Block& block, const BlockField& field, int x, int y, int z,
                       const CellLoop& loop, Vec3 loopNormals, Mesh& mesh)
{
    const float t = grid.threshold;
    const int corner[3] = {x, y, z};
    float middle[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < loop.count; ++i) {
        const int e = loop.edges[i];
        const int axis = CubeCases::EdgeAxis(e);
        const auto s = CubeCases::EdgeStart(e);
        const int at[3] = {x + s[0], y + s[1], z + s[2]};
        const int index = PointIndex(at[0], at[1], at[2]);
        const float along = CrossingOf(field.values[index], field.values[index + kAxisStride[axis]], t);
        for (int c = 0; c < 3; ++c)
            middle[c] += (float(at[c]) + (c == axis ? along : 0.0f)) / float(loop.count);
    }
    // A Newton step along the gradient takes the middle onto the surface,
    // kept within the cell.
    SampleLanes<4> s = SampleAt(field.balls, middle);
    const float g[3] = {s.gradient[0][0], s.gradient[1][0], s.gradient[2][0]};
    const float g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    if (g2 > 0.0f && g2 < INFINITY) {
        const float step = (t - s.value[0]) / g2;
        for (int c = 0; c < 3; ++c)
            middle[c] = std::clamp(middle[c] + step * g[c], float(corner[c]), float(corner[c]) + 1.0f);
        s = SampleAt(field.balls, middle);
    }
    float normal[3];
    if (!Outward(s.gradient[0][0], s.gradient[1][0], s.gradient[2][0], normal) &&
        !Outward(-loopNormals.x, -loopNormals.y, -loopNormals.z, normal)) {
        normal[0] = 0.0f, normal[1] = 0.0f, normal[2] = 1.0f;
    }
    // In single precision: the output's own, so nothing is lost.
    const float cell = static_cast<float>(grid.cell);
    Vertex v;
    float* position[3] = {&v.position.x, &v.position.y, &v.position.z};
    for (int c = 0; c < 3; ++c)
        *position[c] = static_cast<float>(grid.origin[c]) + cell * (float(block.coord[c] * kBlockCells) + middle[c]);
    v.normal = {normal[0], normal[1], normal[2]};
    mesh.vertices.push_back(v);
}

} // namespace edmetaball
