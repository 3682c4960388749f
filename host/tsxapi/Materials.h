// Materials.h — materials, their four shader slots, and the objects' own
// material copies.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

// A light grey, opaque.
constexpr TColorRGBA kDefaultColor{200, 200, 200, 255};

// Both give null when the handle table is exhausted.
Material* NewMaterial(tsxHANDLE owner);
Material* CloneMaterial(const Material& source, tsxHANDLE owner);
// Frees the material with its shader handles and keys. The active material
// is never missing: freeing it makes a fresh default material active.
void DeleteMaterial(Material& m);
// Colour and shaders of `from` into `into`; into's old shader handles die.
void CopyMaterialContent(Material& into, const Material& from);

// Replaces one shader slot (tsxSHADER_COLOR .. tsxSHADER_TRANSPARENCY).
void SetMaterialShader(Material& m, int slot, std::unique_ptr<Shader> shader);
void SetMaterialColor(Material& m, TColorRGBA color);
// Colour from the colour shader's first colour parameter; false when it has none.
bool FixMaterialColor(Material& m);

// The object's materials become one copy of `source` for all its faces.
bool PaintObject(Node& object, const Material& source);
void InitializeObjectMaterials(Node& object);
void FreeObjectMaterials(Node& object);

std::unique_ptr<Shader> DefaultShader(int slot, TColorRGBA color);
std::unique_ptr<Shader> CloneShader(const Shader& s);
std::unique_ptr<Shader> ShaderFromSpec(const ShaderSpec& spec);
ShaderSpec SpecOf(const Shader& s);
void ReleaseShaderHandles(Shader& s);
tsxSHADERINFO ShaderHandle(Shader& s);
tsxPARAMVALUE ParamHandle(Param& p);

// Bytes of a non-text, non-shader value of `type` (tables: their own size).
std::size_t FixedParamBytes(int type);

} // namespace tsxhost::internal
