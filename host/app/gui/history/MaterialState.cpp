#include "MaterialState.h"

#include <algorithm>
#include <cstring>

namespace edgui {

namespace {

bool SameParam(const tsxhost::ShaderParam& a, const tsxhost::ShaderParam& b)
{
    return a.name == b.name && a.type == b.type && a.data == b.data && a.text == b.text && a.hasText == b.hasText &&
           std::equal(a.nested.begin(), a.nested.end(), b.nested.begin(), b.nested.end(), SameShader);
}

} // namespace

bool SameShader(const tsxhost::ShaderSpec& a, const tsxhost::ShaderSpec& b)
{
    return a.name == b.name &&
           std::equal(a.params.begin(), a.params.end(), b.params.begin(), b.params.end(), SameParam);
}

bool SameMaterial(const MaterialState& a, const MaterialState& b)
{
    return std::memcmp(&a.color, &b.color, sizeof a.color) == 0 &&
           std::equal(a.shaders.begin(), a.shaders.end(), b.shaders.begin(), SameShader);
}

MaterialState CaptureMaterial(tsxMATERIAL material)
{
    MaterialState state;
    if (tsxhost::KindOf(material) != tsxhost::Kind::Material)
        return state;
    state.color = tsxhost::ColorOf(material);
    for (int slot = tsxSHADER_COLOR; slot <= tsxSHADER_TRANSPARENCY; ++slot)
        state.shaders[std::size_t(slot - 1)] = tsxhost::ShaderOf(material, slot);
    return state;
}

// The colour goes first: setting it also sets a plain colour shader's value,
// which the shaders then put back as they were. Only the slots that differ
// are replaced, since a replaced shader's handles die with it.
bool ApplyMaterial(tsxMATERIAL material, const MaterialState& state)
{
    if (tsxhost::KindOf(material) != tsxhost::Kind::Material)
        return false;
    TColorRGBA color = state.color;
    const TColorRGBA now = tsxhost::ColorOf(material);
    if (std::memcmp(&now, &color, sizeof color) != 0 && !tsxMaterialSetColor(material, &color))
        return false;
    for (int slot = tsxSHADER_COLOR; slot <= tsxSHADER_TRANSPARENCY; ++slot) {
        const tsxhost::ShaderSpec& wanted = state.shaders[std::size_t(slot - 1)];
        if (!SameShader(tsxhost::ShaderOf(material, slot), wanted))
            tsxhost::SetShader(material, slot, wanted);
    }
    return true;
}

} // namespace edgui
