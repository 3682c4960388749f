// MeshProperties.h — what the tests read off a polygonised surface.
#pragma once

#include "Metaballs.h"

#include <string>

// Empty when every edge is met by exactly two triangles running it opposite
// ways (a closed, consistently wound surface) and no triangle repeats a
// vertex; else the first fault found, for the failure message.
std::string ClosureFault(const edmetaball::Mesh& mesh);

// Pieces of the surface joined through shared vertices.
int ComponentCount(const edmetaball::Mesh& mesh);

// The volume the surface encloses, by its triangles' winding: positive when
// they run counter-clockwise seen from outside.
double EnclosedVolume(const edmetaball::Mesh& mesh);

// The largest |distance from `centre` / radius − 1| over the vertices and
// the triangles' centroids.
double WorstRadialError(const edmetaball::Mesh& mesh, edmetaball::Vec3 centre, double radius);
