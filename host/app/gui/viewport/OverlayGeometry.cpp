/*
 * Makes the vertex lists for what is drawn over the scene. OutlineLines gives pairs of line ends
 * in world space, while HandleTriangles gives triangles in viewport pixels with z at 0, so the two
 * lists need different transforms and primitives and cannot be joined. An object that is not
 * drawable, or a handle whose origin does not project, gives an empty list.
 */
#include "OverlayGeometry.h"

#include "DrawableObjects.h"
#include "ViewportColors.h"

#include <cmath>

namespace edgui {

namespace {

constexpr Rgba8 kOutlineColor{255, 170, 40, 255};
constexpr Rgba8 kHotColor{255, 236, 80, 255};
constexpr Rgba8 kCentreColor{240, 240, 240, 255};
constexpr float kShaftHalfWidth = 1.5f;
constexpr float kHeadLength = 11.0f;
constexpr float kHeadHalfWidth = 5.0f;
constexpr float kCentreHalfSize = 3.5f;
constexpr int kCircleSegments = 48;

OverlayVertex Vertex(float x, float y, float z, Rgba8 c)
{
    return {x, y, z, {c.r, c.g, c.b, c.a}};
}
OverlayVertex Vertex(const TVec3f& p, Rgba8 c)
{
    return Vertex(p.x, p.y, p.z, c);
}
OverlayVertex Vertex(QPointF p, Rgba8 c)
{
    return Vertex(float(p.x()), float(p.y()), 0.0f, c);
}

void AddQuad(std::vector<OverlayVertex>& out, QPointF a, QPointF b, QPointF c, QPointF d, Rgba8 color)
{
    // The corners must be given in order around the outline, since the two triangles share the
    // diagonal from `a` to `c`; a crossed order would leave a gap.
    for (QPointF p : {a, b, c, a, c, d})
        out.push_back(Vertex(p, color));
}

void AddPolyhedronEdges(std::vector<OverlayVertex>& out, tsxHANDLE object)
{
    const tsxhost::WorldMesh mesh = tsxhost::MeshOf(object);
    for (const std::vector<int>& face : mesh.faces)
        for (std::size_t k = 0; k < face.size(); ++k) {
            // Each edge is written as its own pair, and the modulo joins the last corner to the
            // first. Edges shared by two faces appear twice: a cube gives 6 * 4 * 2 = 48 vertices.
            out.push_back(Vertex(mesh.positions[face[k]], kOutlineColor));
            out.push_back(Vertex(mesh.positions[face[(k + 1) % face.size()]], kOutlineColor));
        }
}

void AddBallCircles(std::vector<OverlayVertex>& out, tsxHANDLE primitive)
{
    const TVec3f c = BallCentre(primitive);
    const float r = tsxhost::PrimitiveRadius(primitive);
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < kCircleSegments; ++i)
            for (int end = 0; end < 2; ++end) {
                // `end` picks the start or end of segment i, so neighbouring segments meet at the
                // same angle. One step is 360 / 48 = 7.5 degrees, and the three circles take 288
                // vertices.
                const float angle = 2.0f * 3.14159265f * float(i + end) / kCircleSegments;
                const float u = r * std::cos(angle), v = r * std::sin(angle);
                // Plane 0 is xy, 1 is xz and 2 is yz; the axis left out stays at the ball's
                // centre.
                const float x = plane == 0 ? u : plane == 1 ? u : 0.0f;
                const float y = plane == 0 ? v : plane == 1 ? 0.0f : u;
                const float z = plane == 0 ? 0.0f : v;
                out.push_back(Vertex(c.x + x, c.y + y, c.z + z, kOutlineColor));
            }
}

void AddArrow(std::vector<OverlayVertex>& out, QPointF from, QPointF to, Rgba8 color)
{
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    // An arrow seen end-on has no direction on screen, and the division below would be by nearly
    // zero.
    if (length < 1e-3)
        return;
    const QPointF dir = along / length;
    const QPointF side(-dir.y(), dir.x());
    // The head never reaches back past the start. An arrow 6 pixels long becomes all head, with a
    // shaft of no length.
    const QPointF headBase = to - dir * std::min<double>(kHeadLength, length);
    AddQuad(out, from + side * kShaftHalfWidth, headBase + side * kShaftHalfWidth, headBase - side * kShaftHalfWidth,
            from - side * kShaftHalfWidth, color);
    for (QPointF p : {headBase + side * kHeadHalfWidth, to, headBase - side * kHeadHalfWidth})
        out.push_back(Vertex(p, color));
}

Rgba8 AxisColor(int axis)
{
    return axis == 0 ? kAxisXColor : axis == 1 ? kAxisYColor : kAxisZColor;
}

} // namespace

std::vector<OverlayVertex> OutlineLines(tsxHANDLE object)
{
    std::vector<OverlayVertex> out;
    switch (DrawableKind(object)) {
    case Drawable::Polyhedron:
        AddPolyhedronEdges(out, object);
        break;
    case Drawable::Ball:
        AddBallCircles(out, object);
        break;
    case Drawable::None:
        break;
    }
    return out;
}

std::vector<OverlayVertex> HandleTriangles(const MoveHandle& handle, const Camera& camera, QSize viewport, int hotAxis)
{
    std::vector<OverlayVertex> out;
    const std::optional<QPointF> origin = ProjectToPixel(camera, handle.origin, viewport);
    if (!origin)
        return out;
    // A tip that does not project drops only its own arrow; the others and the centre square are
    // still drawn.
    for (int axis = 0; axis < 3; ++axis)
        if (const std::optional<QPointF> tip = ProjectToPixel(camera, handle.Tip(axis), viewport))
            AddArrow(out, *origin, *tip, axis == hotAxis ? kHotColor : AxisColor(axis));
    // Half diagonals of the square, giving corners in outline order as AddQuad needs. Around (100,
    // 100) they are (96.5, 96.5), (103.5, 96.5), (103.5, 103.5) and (96.5, 103.5).
    const QPointF h(kCentreHalfSize, kCentreHalfSize), v(kCentreHalfSize, -kCentreHalfSize);
    AddQuad(out, *origin - h, *origin + v, *origin + h, *origin - v, kCentreColor);
    return out;
}

} // namespace edgui
