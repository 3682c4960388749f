// FrontTriangles.h — picking, for one copy of a small convex mesh, the
// triangles that face the eye. The software renderer would cull the others
// itself, but only after shading their corners; a cube then costs half.
#pragma once

#include "DrawableObjects.h"
#include "TriangleMesh.h"

#include <QVector3D>

#include <cstdint>
#include <vector>

// One triangle of one copy: the copy within its draw, the triangle counted
// from the first corner of its draw.
struct TriangleEntry {
    std::int32_t instance;
    std::int32_t triangle;
};

// The eye in the copy's own frame. False when the placement mirrors or
// flattens the mesh, where facing cannot be told this way.
bool EyeInLocalFrame(const AffineRows& rows, const QVector3D& eye, TVec3f& local);

// Appends the triangles with corners [firstCorner, endCorner) of a convex
// mesh that face `eyeLocal` (all of them when `eyeLocal` is null).
void AppendFrontTriangles(const TriangleMesh& mesh, std::uint32_t firstCorner, std::uint32_t endCorner,
                          const TVec3f* eyeLocal, std::int32_t instance, std::vector<TriangleEntry>& out);
