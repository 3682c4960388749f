// Materials.h — materials, their four shader slots, and the objects' own
// material copies.
#pragma once

#include "SceneTypes.h"

#include <cstring>

namespace tsxhost::internal {

// Materials are named "Material.1", "Material.2", ...
inline const std::string kMaterialBaseName = "Material";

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
// The shader in a slot (tsxSHADER_COLOR .. tsxSHADER_TRANSPARENCY), made the
// material's own first where it still holds the untouched default.
Shader& OwnShader(Material& m, int slot);
// The bytes 0 .. 255 as the floats 0 .. 1 of a colour parameter: a colour
// change per particle and frame looks them up rather than divide four times.
struct UnitBytes {
    float value[256];
    constexpr UnitBytes() : value{}
    {
        for (int i = 0; i < 256; ++i)
            value[i] = float(i) / 255.0f;
    }
};
inline constexpr UnitBytes kUnitBytes;

// Also the plain colour parameter, when there is one.
inline void SetMaterialColor(MaterialState& m, TColorRGBA color)
{
    m.color = color;
    if (m.hasPlainColor) {
        const float rgba[4] = {kUnitBytes.value[color.red], kUnitBytes.value[color.green], kUnitBytes.value[color.blue],
                               kUnitBytes.value[color.alpha]};
        std::memcpy(m.plainColor, rgba, sizeof rgba);
    }
}
// Colour from the colour shader's first colour parameter; false when it has none.
bool FixMaterialColor(Material& m);

// The object's materials become one copy of `source` for all its faces.
bool PaintObject(Node& object, const Material& source);
void InitializeObjectMaterials(Node& object);
void FreeObjectMaterials(Node& object);
// Appends one of the object's own materials.
void AddObjectMaterial(Node& object, tsxMATERIAL material);

std::unique_ptr<Shader> DefaultShader(int slot, TColorRGBA color);
std::unique_ptr<Shader> CloneShader(const Shader& s);
std::unique_ptr<Shader> ShaderFromSpec(const ShaderSpec& spec);
ShaderSpec SpecOf(const Shader& s);
void ReleaseShaderHandles(Shader& s);
tsxSHADERINFO ShaderHandle(Shader& s);
tsxPARAMVALUE ParamHandle(Param& p);

// The bytes of a non-text, non-shader value (as many as its `data` holds).
inline std::uint8_t* ParamBytes(Param& p)
{
    return p.bytesAt ? p.bytesAt : p.data.data();
}
inline const std::uint8_t* ParamBytes(const Param& p)
{
    return p.bytesAt ? p.bytesAt : p.data.data();
}

// Bytes of a non-text, non-shader value of `type` (tables: their own size).
std::size_t FixedParamBytes(int type);

} // namespace tsxhost::internal
