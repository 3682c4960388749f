// Utils — the engine's small shared routines: the material parameter copy,
// freeing the objects of a list, filling a vector.
#pragma once

#include "ParticleCore.h"
#include "TsxApi43.h"

// Copies the shader parameters of slots 1 to 4 between shaders of equal name.
void CopyMaterialShaders(tsxMATERIAL Source, tsxMATERIAL Target);
// Copies every parameter of Source onto the same index of Target when the two
// shaders have the same name; descends into nested shaders.
void CopyShaderParameters(tsxSHADERINFO Source, tsxSHADERINFO Target);
// Frees every object of the list; the list keeps its length (the entries are
// left empty) until the caller clears it. A missing list is fine.
void FreeListObjects(TParticleList* List);
void SetVec3f(TVec3f& V, float X, float Y, float Z);
