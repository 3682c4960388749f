#include "VertexPlacement.h"

#include "BallLanes.h"

#include <algorithm>
#include <cmath>

namespace edmetaball {

namespace {

// Up to kLanes edges side by side, in cells from the block's lower corner.
struct EdgeLanes {
    Lanes point[3];     // the lower end
    Lanes direction[3]; // the edge's axis as a unit vector
    Lanes low, high;    // the field at the two ends
};

// The field and its gradient at kLanes points.
struct SampleLanes {
    Lanes value;
    Lanes gradient[3];
};

// A vertex this far (in cells) from its first guess is taken up again: two
// more steps, and its normal from a sample where they end.
constexpr float kFarMove = 0.1f;
constexpr int kFarSteps = 2;

constexpr float kDirection[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

EdgeLanes LoadEdges(const BlockField& field, const EdgePoint* const (&edges)[kLanes])
{
    EdgeLanes e;
    for (int l = 0; l < kLanes; ++l) {
        const EdgePoint& p = *edges[l];
        const int index = PointIndex(p.x, p.y, p.z);
        e.point[0].v[l] = float(p.x);
        e.point[1].v[l] = float(p.y);
        e.point[2].v[l] = float(p.z);
        for (int c = 0; c < 3; ++c)
            e.direction[c].v[l] = kDirection[p.axis][c];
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

// The field, sum of (1 − q)³, and its gradient, sum of −6 (1 − q)² (p − c) / R²,
// at kLanes points, the balls added in order.
SampleLanes Sample(const BlockBalls& balls, const Lanes (&at)[3])
{
    SampleLanes s = {};
    for (std::size_t n = 0; n < balls.Size(); ++n) {
        const float bx = balls.x[n], by = balls.y[n], bz = balls.z[n], inv = balls.invReach2[n];
        const float slope = -6.0f * inv;
        for (int l = 0; l < kLanes; ++l) {
            const float dx = at[0].v[l] - bx, dy = at[1].v[l] - by, dz = at[2].v[l] - bz;
            float rest = 1.0f - (dx * dx + dy * dy + dz * dz) * inv;
            rest = rest > 0.0f ? rest : 0.0f;
            const float rest2 = rest * rest;
            const float weight = slope * rest2;
            s.value.v[l] += rest2 * rest;
            s.gradient[0].v[l] += weight * dx;
            s.gradient[1].v[l] += weight * dy;
            s.gradient[2].v[l] += weight * dz;
        }
    }
    return s;
}

// The part of an edge known to hold the crossing, as fractions along it,
// with the field at its ends.
struct Bracket {
    Lanes from, to, fromValue, toValue;
};

// The positions along the edges after a sample at `along`: the bracket
// narrowed to the side of the sample holding the crossing, and a Newton
// step within it (the straight line across it where the step leaves it).
Lanes Step(const EdgeLanes& e, const SampleLanes& s, const Lanes& along, Bracket& b, float threshold)
{
    Lanes next;
    for (int l = 0; l < kLanes; ++l) {
        const float a = along.v[l], value = s.value.v[l];
        const bool beyond = (value >= threshold) == (b.fromValue.v[l] >= threshold);
        const bool inside = a > b.from.v[l] && a < b.to.v[l];
        b.from.v[l] = inside && beyond ? a : b.from.v[l];
        b.fromValue.v[l] = inside && beyond ? value : b.fromValue.v[l];
        b.to.v[l] = inside && !beyond ? a : b.to.v[l];
        b.toValue.v[l] = inside && !beyond ? value : b.toValue.v[l];
        const float slope = s.gradient[0].v[l] * e.direction[0].v[l] + s.gradient[1].v[l] * e.direction[1].v[l] +
                            s.gradient[2].v[l] * e.direction[2].v[l];
        const float newton = a + (threshold - value) / slope;
        const float from = b.from.v[l], to = b.to.v[l];
        const float secant = from + (to - from) * Crossing(b.fromValue.v[l], b.toValue.v[l], threshold);
        next.v[l] = value == threshold ? a : newton > from && newton < to ? newton : secant;
    }
    return next;
}

void PointsAlong(const EdgeLanes& e, const Lanes& along, Lanes (&at)[3])
{
    for (int c = 0; c < 3; ++c) {
        for (int l = 0; l < kLanes; ++l)
            at[c].v[l] = e.point[c].v[l] + along.v[l] * e.direction[c].v[l];
    }
}

// Unit normals against the gradient; on a flat spot along the edge, out of
// its inside end.
void Normals(const EdgeLanes& e, const SampleLanes& s, float threshold, Lanes (&normal)[3])
{
    for (int l = 0; l < kLanes; ++l) {
        const float gx = s.gradient[0].v[l], gy = s.gradient[1].v[l], gz = s.gradient[2].v[l];
        const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
        const bool flat = !(length > 0.0f && length < INFINITY);
        const float scale = -1.0f / (flat ? 1.0f : length);
        const float outward = e.low.v[l] >= threshold ? 1.0f : -1.0f;
        normal[0].v[l] = flat ? outward * e.direction[0].v[l] : gx * scale;
        normal[1].v[l] = flat ? outward * e.direction[1].v[l] : gy * scale;
        normal[2].v[l] = flat ? outward * e.direction[2].v[l] : gz * scale;
    }
}

// Writes lanes [0, count) as vertices at the given slots.
void Store(const BlockGrid& grid, const Block& block, const Lanes (&at)[3], const Lanes (&normal)[3], int count,
           Vertex* const (&out)[kLanes])
{
    // In single precision: the output's own, so nothing is lost.
    const float cell = static_cast<float>(grid.cell);
    Lanes world[3];
    for (int c = 0; c < 3; ++c) {
        const float origin = static_cast<float>(grid.origin[c]);
        const float base = float(block.coord[c] * kBlockCells);
        for (int l = 0; l < kLanes; ++l)
            world[c].v[l] = origin + cell * (base + at[c].v[l]);
    }
    for (int l = 0; l < count; ++l)
        *out[l] = {{world[0].v[l], world[1].v[l], world[2].v[l]}, {normal[0].v[l], normal[1].v[l], normal[2].v[l]}};
}

} // namespace

void VertexPlacer::PlaceEdges(const BlockGrid& grid, const Block& block, const BlockField& field,
                              std::span<const EdgePoint> edges, Mesh& mesh)
{
    const float t = grid.threshold;
    const std::size_t start = mesh.vertices.size();
    mesh.vertices.resize(start + edges.size());
    Vertex* const vertices = mesh.vertices.data() + start;
    far_.clear();
    for (std::size_t first = 0; first < edges.size(); first += kLanes) {
        const int count = static_cast<int>(std::min<std::size_t>(edges.size() - first, kLanes));
        const EdgePoint* lanes[kLanes];
        Vertex* out[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            // Lanes past the end repeat the last edge; they are not kept.
            lanes[l] = &edges[first + std::min(l, count - 1)];
            out[l] = vertices + first + std::min(l, count - 1);
        }
        const EdgeLanes e = LoadEdges(field, lanes);
        Bracket b;
        Lanes guess, at[3];
        for (int l = 0; l < kLanes; ++l) {
            b.from.v[l] = 0.0f;
            b.to.v[l] = 1.0f;
            b.fromValue.v[l] = e.low.v[l];
            b.toValue.v[l] = e.high.v[l];
            guess.v[l] = Crossing(e.low.v[l], e.high.v[l], t);
        }
        PointsAlong(e, guess, at);
        const SampleLanes s = Sample(field.balls, at);
        const Lanes along = Step(e, s, guess, b, t);
        PointsAlong(e, along, at);
        Lanes normal[3];
        Normals(e, s, t, normal);
        Store(grid, block, at, normal, count, out);
        for (int l = 0; l < count; ++l) {
            if (std::abs(along.v[l] - guess.v[l]) > kFarMove)
                far_.push_back({static_cast<std::uint32_t>(first + l), along.v[l], b.from.v[l], b.to.v[l], b.fromValue.v[l],
                                b.toValue.v[l]});
        }
    }
    for (std::size_t first = 0; first < far_.size(); first += kLanes) {
        const int count = static_cast<int>(std::min<std::size_t>(far_.size() - first, kLanes));
        const EdgePoint* lanes[kLanes];
        Vertex* out[kLanes];
        Bracket b;
        Lanes along, at[3];
        for (int l = 0; l < kLanes; ++l) {
            const Far& f = far_[first + std::min(l, count - 1)];
            lanes[l] = &edges[f.edge];
            out[l] = vertices + f.edge;
            along.v[l] = f.along;
            b.from.v[l] = f.from, b.to.v[l] = f.to, b.fromValue.v[l] = f.fromValue, b.toValue.v[l] = f.toValue;
        }
        const EdgeLanes e = LoadEdges(field, lanes);
        for (int step = 0; step < kFarSteps; ++step) {
            PointsAlong(e, along, at);
            along = Step(e, Sample(field.balls, at), along, b, t);
        }
        PointsAlong(e, along, at);
        Lanes normal[3];
        Normals(e, Sample(field.balls, at), t, normal);
        Store(grid, block, at, normal, count, out);
    }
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

SampleLanes SampleAt(const BlockBalls& balls, const float (&point)[3])
{
    Lanes at[3];
    for (int c = 0; c < 3; ++c)
        std::fill(std::begin(at[c].v), std::end(at[c].v), point[c]);
    return Sample(balls, at);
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
        const float along = Crossing(field.values[index], field.values[index + kAxisStride[axis]], t);
        for (int c = 0; c < 3; ++c)
            middle[c] += (float(at[c]) + (c == axis ? along : 0.0f)) / float(loop.count);
    }
    // A Newton step along the gradient takes the middle onto the surface,
    // kept within the cell.
    SampleLanes s = SampleAt(field.balls, middle);
    const float g[3] = {s.gradient[0].v[0], s.gradient[1].v[0], s.gradient[2].v[0]};
    const float g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    if (g2 > 0.0f && g2 < INFINITY) {
        const float step = (t - s.value.v[0]) / g2;
        for (int c = 0; c < 3; ++c)
            middle[c] = std::clamp(middle[c] + step * g[c], float(corner[c]), float(corner[c]) + 1.0f);
        s = SampleAt(field.balls, middle);
    }
    float normal[3];
    if (!Outward(s.gradient[0].v[0], s.gradient[1].v[0], s.gradient[2].v[0], normal) &&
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
