#include "Utils.h"

#include "ParticleBase.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr int TextParameterType = 9;
constexpr std::size_t ShaderNameSize = 256;
// One byte more than the largest non-text value the host writes, so the last
// byte stays zero: a text target reading from here always finds its end.
constexpr std::size_t ShaderScratchSize = 513;

unsigned char ShaderScratch[ShaderScratchSize];

// The target of a text parameter may be of another type and then reads a
// whole block of its own size from what it is given: the text is handed over
// padded with zeros to the size of the scratch buffer, so no read runs past it.
void CopyTextParameter(tsxPARAMVALUE source, tsxPARAMVALUE target, std::string& holder)
{
    const char* text = nullptr;
    tsxParameterValueGetData(source, &text);
    holder.assign(text != nullptr ? text : "");
    holder.resize(std::max(holder.size() + 1, ShaderScratchSize), '\0');
    tsxParameterValueSetData(target, holder.data());
}

bool SameShaderName(tsxSHADERINFO source, tsxSHADERINFO target)
{
    char sourceName[ShaderNameSize] = {};
    char targetName[ShaderNameSize] = {};
    tsxShaderInfoGetShaderName(source, sourceName);
    tsxShaderInfoGetShaderName(target, targetName);
    sourceName[ShaderNameSize - 1] = '\0';
    targetName[ShaderNameSize - 1] = '\0';
    return std::strcmp(sourceName, targetName) == 0;
}

} // namespace

void CopyMaterialShaders(tsxMATERIAL Source, tsxMATERIAL Target)
{
    for (int slot = 1; slot <= 4; ++slot) {
        const tsxSHADERINFO source = tsxMaterialGetShaderInfo(Source, slot);
        const tsxSHADERINFO target = tsxMaterialGetShaderInfo(Target, slot);
        CopyShaderParameters(source, target);
    }
}

// The target is taken to have the source's parameters in the same order; the
// type test is made on the source only.
void CopyShaderParameters(tsxSHADERINFO Source, tsxSHADERINFO Target)
{
    if (!SameShaderName(Source, Target))
        return;
    std::string text; // what the host was last handed as a text lives until we return
    const int count = tsxShaderInfoGetParametersNumber(Source);
    for (int i = 0; i < count; ++i) {
        const tsxPARAMVALUE source = tsxShaderInfoGetParameterValue(Source, i);
        const tsxPARAMVALUE target = tsxShaderInfoGetParameterValue(Target, i);
        if (tsxParameterValueIsShaderInfo(source) == 1) {
            const tsxSHADERINFO nestedSource = tsxParameterValueGetShaderInfo(source);
            const tsxSHADERINFO nestedTarget = tsxParameterValueGetShaderInfo(target);
            CopyShaderParameters(nestedSource, nestedTarget);
            continue;
        }
        // A refused read gives nothing to copy: the scratch would hand the
        // target another parameter's bytes.
        const int type = tsxParameterValueGetType(source);
        if (type == TextParameterType)
            CopyTextParameter(source, target, text);
        else if (type != 0 && tsxParameterValueGetData(source, ShaderScratch) != 0)
            tsxParameterValueSetData(target, ShaderScratch);
    }
}

void FreeListObjects(TParticleList* List)
{
    if (List == nullptr)
        return;
    for (TParticleBase*& object : *List) {
        delete object;
        object = nullptr; // the caller empties the list; nothing may reach a freed object meanwhile
    }
}

void SetVec3f(TVec3f& V, float X, float Y, float Z)
{
    V.x = X;
    V.y = Y;
    V.z = Z;
}
