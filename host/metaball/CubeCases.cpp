#include "CubeCases.h"

#include <cmath>
#include <utility>


namespace edmetaball {

namespace {

constexpr int kJoinChoices = 64; // one bit per face

int CornerBit(int corner, int axis)
{
    return corner >> axis & 1;
}

int EdgeBetween(int a, int b)
{
    const int differing = a ^ b;
    const int axis = differing == 1 ? 0 : differing == 2 ? 1 : 2;
    const int low = a & b;
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    // The other two coordinates in ascending axis order.
    const int first = u < v ? u : v;
    const int second = u < v ? v : u;
    return axis * 4 + CornerBit(low, first) + 2 * CornerBit(low, second);
}

std::array<CubeFace, 6> MakeFaces()
{
    std::array<CubeFace, 6> faces{};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            // (u, v) is right-handed with the axis: counter-clockwise seen
            // from +axis is (0,0) (1,0) (1,1) (0,1); seen from −axis reversed.
            static constexpr int up[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            static constexpr int down[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            CubeFace& face = faces[axis * 2 + side];
            face.axis = axis;
            face.side = side;
            for (int i = 0; i < 4; ++i) {
                const int* uv = side ? up[i] : down[i];
                face.corners[i] = side << axis | uv[0] << u | uv[1] << v;
            }
        }
    }
    return faces;
}

const std::array<CubeFace, 6> kFaces = MakeFaces();

// The faces an edge lies on, as bits.
int FacesOfEdge(int edge)
{
    const auto start = CubeCases::EdgeStart(edge);
    int bits = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != CubeCases::EdgeAxis(edge))
            bits |= 1 << (axis * 2 + start[axis]);
    }
    return bits;
}

bool ShareAFace(int a, int b)
{
    return (FacesOfEdge(a) & FacesOfEdge(b)) != 0;
}

// For each crossing edge, the crossing the surface's boundary runs to next on
// the face where the edge is left (inside corner first, counter-clockwise).
// Seen from outside the cell the inside lies to the left of every segment.
std::array<int, 12> Successors(int mask, int joined)
{
    std::array<int, 12> next;
    next.fill(-1);
    for (int f = 0; f < 6; ++f) {
        const CubeFace& face = kFaces[f];
        int exits[2], entries[2], crossings = 0, exitCount = 0, entryCount = 0;
        int edgeOf[4];
        bool isExit[4];
        for (int i = 0; i < 4; ++i) {
            const int a = face.corners[i];
            const int b = face.corners[(i + 1) % 4];
            const bool aIn = mask >> a & 1;
            const bool bIn = mask >> b & 1;
            edgeOf[i] = EdgeBetween(a, b);
            isExit[i] = aIn && !bIn;
            if (aIn != bIn) {
                ++crossings;
                if (isExit[i])
                    exits[exitCount++] = i;
                else
                    entries[entryCount++] = i;
            }
        }
        if (crossings == 2) {
            next[edgeOf[exits[0]]] = edgeOf[entries[0]];
        } else if (crossings == 4) {
            // Joining the inside corners cuts off the outside corner after
            // each exit; keeping them apart cuts off the inside corner before it.
            const int step = (joined >> f & 1) ? 1 : 3;
            for (int k = 0; k < 2; ++k)
                next[edgeOf[exits[k]]] = edgeOf[(exits[k] + step) % 4];
        }
        (void)entries;
    }
    return next;
}

double MidpointDistance(int a, int b)
{
    const auto p = CubeCases::EdgeStart(a), q = CubeCases::EdgeStart(b);
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double d = (p[axis] + 0.5 * (CubeCases::EdgeAxis(a) == axis)) - (q[axis] + 0.5 * (CubeCases::EdgeAxis(b) == axis));
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The triangulation of a loop with the shortest inner edges (the crossings
// taken at their edges' middles) among those in which no inner edge joins
// two points on one face of the cell: such an edge could be an inner edge of
// the neighbour across that face as well. Optimal polygon triangulation by
// dynamic programming over the loop's sub-chains. Triangles keep the loop's
// winding. False when there is none.
bool Triangulate(const std::vector<int>& loop, std::vector<std::array<int, 3>>& out)
{
    const std::size_t n = loop.size();
    const auto inner = [&](std::size_t i, std::size_t j) {
        if (j == i + 1 || (i == 0 && j == n - 1))
            return 0.0; // a side of the loop
        return ShareAFace(loop[i], loop[j]) ? INFINITY : MidpointDistance(loop[i], loop[j]);
    };
    std::vector<std::vector<double>> cost(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<std::size_t>> apex(n, std::vector<std::size_t>(n, 0));
    for (std::size_t span = 2; span < n; ++span) {
        for (std::size_t i = 0; i + span < n; ++i) {
            const std::size_t j = i + span;
            cost[i][j] = INFINITY;
            for (std::size_t k = i + 1; k < j; ++k) {
                const double c = cost[i][k] + cost[k][j] + inner(i, k) + inner(k, j);
                if (c < cost[i][j]) {
                    cost[i][j] = c;
                    apex[i][j] = k;
                }
            }
        }
    }
    if (!std::isfinite(cost[0][n - 1]))
        return false;
    std::vector<std::pair<std::size_t, std::size_t>> chains = {{0, n - 1}};
    while (!chains.empty()) {
        const auto [i, j] = chains.back();
        chains.pop_back();
        if (j - i < 2)
            continue;
        const std::size_t k = apex[i][j];
        out.push_back({loop[i], loop[k], loop[j]});
        chains.push_back({i, k});
        chains.push_back({k, j});
    }
    return true;
}

std::vector<CellTriangle> TrianglesFor(int mask, int joined, std::vector<CellLoop>& centres)
{
    const std::size_t firstCentre = centres.size();
    const std::array<int, 12> next = Successors(mask, joined);
    std::array<bool, 12> used{};
    std::vector<CellTriangle> triangles;
    for (int start = 0; start < 12; ++start) {
        if (next[start] < 0 || used[start])
            continue;
        std::vector<int> loop;
        for (int e = start; !used[e]; e = next[e]) {
            used[e] = true;
            loop.push_back(e);
        }
        std::vector<std::array<int, 3>> pieces;
        if (!Triangulate(loop, pieces)) {
            // Fanned round a vertex of its own at its middle instead: every
            // inner edge then belongs to this loop alone.
            const int centre = kCentreCode + static_cast<int>(centres.size() - firstCentre);
            CellLoop ring;
            ring.count = static_cast<std::uint8_t>(loop.size());
            for (std::size_t i = 0; i < loop.size(); ++i)
                ring.edges[i] = static_cast<std::uint8_t>(loop[i]);
            centres.push_back(ring);
            pieces.clear();
            for (std::size_t i = 0; i < loop.size(); ++i)
                pieces.push_back({centre, loop[i], loop[(i + 1) % loop.size()]});
        }
        // The loop runs counter-clockwise seen from inside the surface.
        for (const auto& t : pieces)
            triangles.push_back({{static_cast<std::uint8_t>(t[0]), static_cast<std::uint8_t>(t[2]),
                                  static_cast<std::uint8_t>(t[1])}});
    }
    return triangles;
}

std::uint8_t AmbiguousFacesOf(int mask)
{
    std::uint8_t bits = 0;
    for (int f = 0; f < 6; ++f) {
        const auto& c = kFaces[f].corners;
        const bool a = mask >> c[0] & 1, b = mask >> c[1] & 1, d = mask >> c[2] & 1, e = mask >> c[3] & 1;
        if (a == d && b == e && a != b)
            bits |= 1 << f;
    }
    return bits;
}

} // namespace

std::array<int, 3> CubeCases::EdgeStart(int edge)
{
    const int axis = EdgeAxis(edge);
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const int first = u < v ? u : v;
    const int second = u < v ? v : u;
    std::array<int, 3> start{};
    start[first] = edge & 1;
    start[second] = edge >> 1 & 1;
    return start;
}

const CubeFace& CubeCases::Face(int face)
{
    return kFaces[face];
}

const CubeCases& CubeCases::Get()
{
    static const CubeCases cases;
    return cases;
}

CubeCases::CubeCases()
{
    first_.assign(256 * kJoinChoices + 1, 0);
    firstCentre_.assign(256 * kJoinChoices + 1, 0);
    for (int mask = 0; mask < 256; ++mask) {
        ambiguous_[mask] = AmbiguousFacesOf(mask);
        for (int joined = 0; joined < kJoinChoices; ++joined) {
            const int entry = mask * kJoinChoices + joined;
            first_[entry] = static_cast<std::uint32_t>(triangles_.size());
            firstCentre_[entry] = static_cast<std::uint32_t>(centres_.size());
            if ((joined & ~ambiguous_[mask]) != 0)
                continue; // never asked for: the lookups drop those bits
            const auto cell = TrianglesFor(mask, joined, centres_);
            triangles_.insert(triangles_.end(), cell.begin(), cell.end());
        }
    }
    first_.back() = static_cast<std::uint32_t>(triangles_.size());
    firstCentre_.back() = static_cast<std::uint32_t>(centres_.size());
}

} // namespace edmetaball
