// The C interface: shader infos and their parameter values.
#include "ApiSupport.h"
#include "Materials.h"

#include <cstring>

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

// Texts are taken up to their NUL, but never more than this.
constexpr std::size_t kMaxText = 64 * 1024;

} // namespace

extern "C" {

TSXAPI_EXPORT tsxSHADERINFO tsxMaterialGetShaderInfo(tsxMATERIAL material, int slot)
{
    if (!Admit())
        return 0;
    Material* m = FindMaterial(material);
    // Both ends are included, and the test relies on the slot constants forming one unbroken range
    // from colour to transparency.
    if (!m || slot < tsxSHADER_COLOR || slot > tsxSHADER_TRANSPARENCY)
        return 0;
    return ShaderHandle(OwnShader(*m, slot));
}

TSXAPI_EXPORT int tsxShaderInfoGetShaderName(tsxSHADERINFO shader, char* name)
{
    if (!Admit())
        return 0;
    Shader* s = FindShader(shader);
    if (!s || !name)
        return 0;
    // One byte is kept for the NUL, so at most tsxSHADER_NAME_SIZE bytes are written. A longer
    // name is cut without notice and the call still returns 1.
    const std::size_t n = std::min<std::size_t>(s->name.size(), tsxSHADER_NAME_SIZE - 1);
    std::memcpy(name, s->name.data(), n);
    name[n] = '\0';
    return 1;
}

TSXAPI_EXPORT int tsxShaderInfoGetParametersNumber(tsxSHADERINFO shader)
{
    if (!Admit())
        return 0;
    Shader* s = FindShader(shader);
    return s ? int(s->params.size()) : 0;
}

TSXAPI_EXPORT tsxPARAMVALUE tsxShaderInfoGetParameterValue(tsxSHADERINFO shader, int index)
{
    if (!Admit())
        return 0;
    Shader* s = FindShader(shader);
    // With three parameters, indices 0 to 2 pass; -1 and 3 both give a handle of 0.
    if (!s || index < 0 || std::size_t(index) >= s->params.size())
        return 0;
    return ParamHandle(s->params[std::size_t(index)]);
}

TSXAPI_EXPORT int tsxParameterValueIsShaderInfo(tsxPARAMVALUE value)
{
    if (!Admit())
        return 0;
    Param* p = FindParam(value);
    // The type alone is not enough: a shader parameter with nothing nested answers 0, matching
    // tsxParameterValueGetShaderInfo, which has no handle to give for it.
    return p && p->type == tsxPARAM_SHADER && p->nested ? 1 : 0;
}

TSXAPI_EXPORT tsxSHADERINFO tsxParameterValueGetShaderInfo(tsxPARAMVALUE value)
{
    if (!Admit())
        return 0;
    Param* p = FindParam(value);
    if (!p || p->type != tsxPARAM_SHADER || !p->nested)
        return 0;
    return ShaderHandle(*p->nested);
}

TSXAPI_EXPORT int tsxParameterValueGetType(tsxPARAMVALUE value)
{
    if (!Admit())
        return 0;
    Param* p = FindParam(value);
    return p ? p->type : 0;
}

TSXAPI_EXPORT int tsxParameterValueGetData(tsxPARAMVALUE value, void* data)
{
    if (!Admit())
        return 0;
    Param* p = FindParam(value);
    if (!p || !data || p->type == tsxPARAM_SHADER)
        return 0;
    // For a text, the caller's buffer receives a pointer, not characters. It points into the
    // parameter's own string, so setting the text again may invalidate it; a text never set gives
    // a null pointer.
    if (p->type == tsxPARAM_TEXT) {
        const char* text = p->hasText ? p->text.c_str() : nullptr;
        std::memcpy(data, &text, sizeof text);
        return 1;
    }
    // The buffer must hold data.size() bytes, which is not checked here. The source is asked of
    // ParamBytes because a plain colour's floats live in the material's slot.
    std::memcpy(data, ParamBytes(*p), p->data.size());
    return 1;
}

// Whatever the data was meant for, a value takes its own byte count: that
// is how values are copied between shaders of the same name.
TSXAPI_EXPORT int tsxParameterValueSetData(tsxPARAMVALUE value, const void* data)
{
    if (!Admit())
        return 0;
    Param* p = FindParam(value);
    if (!p || p->type == tsxPARAM_SHADER)
        return 0;
    // Here the data is the characters themselves, whereas tsxParameterValueGetData stores a
    // pointer to them.
    if (p->type == tsxPARAM_TEXT) {
        const char* text = static_cast<const char*>(data);
        if (text)
            p->text.assign(text, strnlen(text, kMaxText));
        else
            p->text.clear();
        // Set for a null text too: it then reads back as an empty string rather than a null
        // pointer.
        p->hasText = true;
        return 1;
    }
    // Tested only after the text case, where null is a valid value.
    if (!data)
        return 0;
    std::memcpy(ParamBytes(*p), data, p->data.size());
    return 1;
}

} // extern "C"
