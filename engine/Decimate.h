// Decimate — breaks one face of a polyhedron into a thin solid slab of its own.
#pragma once

#include "TsxApi43.h"

#include <cstdint>
#include <stdexcept>

class EFaceToSolid : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the new polyhedron (already in the scene) or 0. On success Normal is
// the face normal as the host gives it and Center the face's centroid in
// Poly's vertex space. Throws EFaceToSolid "FaceToSolid: Bad paramters" for a
// face index out of range, "FaceToSolid failed." when building fails.
tsxPOLYHEDRON FaceToSolid(tsxPOLYHEDRON Poly, int32_t FaceIndex, TVec3f& Normal, TVec3f& Center);
