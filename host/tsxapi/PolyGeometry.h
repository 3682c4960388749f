// PolyGeometry.h — a polyhedron's vertex, UV and face arrays. The arrays are
// host blocks that the polyhedron owns once they are handed to it; whatever
// a caller hands over is checked against the blocks' real sizes first, so
// the host never reads outside them.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

// A zero-filled face record, with `corners` zero-filled corners (none: null).
tsxFACE* NewFace(int corners);
// A deep copy of a face made by the host; null for anything else.
tsxFACE* CopyFace(const tsxFACE* face);

bool AdoptVertices(Polyhedron& p, int count, TVec3f* vertices);
bool AdoptUVs(Polyhedron& p, int count, tsxUV* uvs);
// Takes the whole array or nothing: every face must be a host face record
// with 1 or more corners, in host blocks nobody else owns, with vertex and
// UV indices within the current counts and a material index within the
// object's materials.
bool AdoptFaces(Polyhedron& p, int count, tsxFACE** faces);
// Frees every block the polyhedron owns and leaves it empty.
void FreeGeometry(Polyhedron& p);
// Gives `into` `from`'s geometry: the mesh it shares, or copies of its
// arrays in new blocks owned by `into`.
void CopyGeometry(Polyhedron& into, const Polyhedron& from);
// An empty polyhedron shows the shared mesh.
void ShareGeometry(Polyhedron& p, SharedMesh& mesh);
// A polyhedron that shares its geometry gets host blocks of its own with the
// same content, to hand out or replace; false when host memory runs out (it
// then still shares). Anything that hands an array out or takes one in
// calls this first.
bool MakeGeometryOwn(Polyhedron& p);

// -1 when the face is not one of the polyhedron's.
int FaceIndexOf(Polyhedron& p, const tsxFACE* face);
// Newell's normal in vertex space, unit length; zero for a degenerate face.
TVec3f FaceNormal(const Polyhedron& p, const FaceSlot& face);
void ComputeAdjacency(Polyhedron& p);

// Faces with 3 or more valid corners, vertices through `toSpace`.
WorldMesh BuildMesh(const Polyhedron& p, const Affine& toSpace);

} // namespace tsxhost::internal
