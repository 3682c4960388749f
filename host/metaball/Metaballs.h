// Metaballs.h — a metaball group turned into one closed triangle mesh.
//
// Each primitive adds a smooth field of finite reach about its centre; the
// surface is where the summed field reaches the group's threshold. A lone
// primitive's surface is a sphere of its radius whatever the threshold; the
// threshold sets how far each field reaches (twice the radius by default),
// so how eagerly neighbours flow into each other. README.md in this folder
// gives the field, the grid and the rules for odd input.
//
// Plain C++: the viewport and the exporter both draw from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace edmetaball {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One primitive in world coordinates. A primitive whose centre or radius is
// not finite, whose radius is not above zero, or whose field would reach
// beyond ±kMaxCoordinate adds nothing to the surface.
struct Primitive {
    Vec3 centre;
    float radius = 0.0f;
};

inline constexpr double kMaxCoordinate = 1.0e15;

// The threshold 27/64 makes each field reach twice its primitive's radius.
inline constexpr float kDefaultThreshold = 27.0f / 64.0f;
inline constexpr float kMinThreshold = 0.05f; // reach 1.26 radii: merges only when touching
inline constexpr float kMaxThreshold = 0.8f;  // reach 3.7 radii: very soft blending
// Grid cells per radius of the group's smallest primitive. At 4.2 a cell is
// under a quarter of that radius, and a lone primitive's faces (chords of
// its sphere) sag less than 2 % inside it; at 4 they sag up to 2.1 %.
inline constexpr float kDefaultResolution = 4.2f;
inline constexpr float kMinResolution = 1.0f;
inline constexpr float kMaxResolution = 16.0f;

// The group's settings. Values outside their range are clamped into it;
// a value that is not a number means the default.
struct Settings {
    float threshold = kDefaultThreshold;
    float resolution = kDefaultResolution;
};

struct Vertex {
    Vec3 position; // world coordinates
    Vec3 normal;   // unit, pointing out of the surface
};

// The surface: closed, every triangle counter-clockwise seen from outside,
// vertices shared between the triangles that meet at them.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
    double cellSize = 0.0;  // the grid's cell edge in world units, 0 for an empty surface
    bool coarsened = false; // the grid was made coarser than the resolution asks, to keep within its limits

    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// The radius of a primitive of the given size (its diameters along its own
// axes, as the host stores it): half the geometric mean, so a squashed
// primitive keeps its volume as a round blob. Any component that is not
// finite or not above zero gives 0, a primitive that adds nothing.
float RadiusFromSize(Vec3 size);

// The summed field at a world point, by brute force over all primitives, in
// the units the threshold is given in.
double FieldAt(std::span<const Primitive> primitives, const Settings& settings, Vec3 point);

// Polygonises frame after frame, keeping its working memory between calls.
// The output depends only on the input: the same primitives in the same
// order and the same settings give the same bytes.
class Polygoniser {
public:
    Polygoniser();
    ~Polygoniser();
    Polygoniser(const Polygoniser&) = delete;
    Polygoniser& operator=(const Polygoniser&) = delete;

    // Replaces the contents of `mesh`, reusing its storage. No primitives
    // that add anything give an empty mesh.
    void Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

// One surface, without keeping working memory.
Mesh Polygonise(std::span<const Primitive> primitives, const Settings& settings = {});

} // namespace edmetaball
