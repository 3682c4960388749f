/*
 * Builds, copies, edits and frees materials, whose slots each own a shader or stay null to mean
 * that slot's default. A default is built only when OwnShader is asked for it, and shaders and
 * parameters get handles only on request. The handle table holds their raw addresses, so handles
 * are released before a shader is replaced or destroyed. A plain colour's four floats live in the
 * material's state rather than in the parameter, and FindPlainColor renews that link after a
 * shader change. Objects list their materials by handle and mirror the first one in their own
 * state.
 */
#include "Materials.h"

#include "Animation.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tsxhost::internal {
namespace {

constexpr std::size_t kMaxShaderName = tsxSHADER_NAME_SIZE - 1;

Param FloatParam(const char* name, float value)
{
    Param p;
    p.name = name;
    p.type = tsxPARAM_FLOAT;
    p.data.resize(sizeof value);
    std::memcpy(p.data.data(), &value, sizeof value);
    return p;
}

Param ColorParam(const char* name, TColorRGBA c)
{
    Param p;
    p.name = name;
    p.type = tsxPARAM_COLOR;
    p.data.resize(4 * sizeof(float));
    // Bytes become floats from 0 to 1, which ToByte turns back: 51 is stored as 0.2, and 0.2 * 255
    // rounds to 51.
    const float rgba[4] = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
    std::memcpy(p.data.data(), rgba, sizeof rgba);
    return p;
}

std::unique_ptr<Shader> NamedShader(const std::string& name)
{
    auto s = std::make_unique<Shader>();
    s->name = name.substr(0, kMaxShaderName);
    // The flag compares the shortened name exactly, case included. It is set here and copied by
    // CloneShader, so a later change of name would not update it.
    s->plainColor = s->name == "plain color";
    return s;
}

Param* FirstColorParam(Shader* s);

// The colour parameter that follows the material's colour, found once per
// change of the colour shader rather than on every colour change. Its bytes
// move into the material's slot, where a colour change finds them.
void FindPlainColor(Material& m)
{
    Shader* s = m.slots[tsxSHADER_COLOR - 1].get();
    MaterialState& state = *m.state;
    if (!s) { // the default, whose colour is in the slot already
        state.hasPlainColor = true;
        return;
    }
    Param* p = s->plainColor ? FirstColorParam(s) : nullptr;
    state.hasPlainColor = p != nullptr;
    // A parameter already reading from the state is left alone, since its value is there.
    // Otherwise the parameter's own value overwrites the state's colour before the two are joined.
    if (p && p->bytesAt != state.plainColor) {
        std::memcpy(state.plainColor, ParamBytes(*p), sizeof state.plainColor);
        p->bytesAt = state.plainColor;
    }
}

Param* FirstColorParam(Shader* s)
{
    if (!s)
        return nullptr;
    // The size test matters to callers, which copy 16 bytes from the result without checking
    // again.
    for (Param& p : s->params)
        if (p.type == tsxPARAM_COLOR && p.data.size() == 4 * sizeof(float))
            return &p;
    return nullptr;
}

std::uint8_t ToByte(float f)
{
    // Written as a negation so that NaN also gives 0 instead of reaching lround. In between,
    // halves round up: 0.5 gives 127.5 and so 128.
    if (!(f > 0.0f))
        return 0;
    if (f >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::lround(f * 255.0f));
}

Param CloneParam(const Param& p)
{
    // The handle and bytesAt are not carried over: a shared handle would lead to the source
    // parameter, and a shared bytesAt would tie the copy to another material's colour.
    Param c;
    c.name = p.name;
    c.type = p.type;
    c.data.assign(ParamBytes(p), ParamBytes(p) + p.data.size()); // the copy keeps its own
    c.text = p.text;
    c.hasText = p.hasText;
    if (p.nested)
        c.nested = CloneShader(*p.nested);
    return c;
}

Param ParamFromSpec(const ShaderParam& spec)
{
    Param p;
    p.name = spec.name;
    p.type = spec.type;
    if (p.type == tsxPARAM_TEXT) {
        p.text = spec.text;
        p.hasText = spec.hasText;
    } else if (p.type == tsxPARAM_SHADER) {
        // The nested list serves as an optional value: only its first entry is read, and an empty
        // list yields a "none" shader rather than a null pointer.
        p.nested = spec.nested.empty() ? NamedShader("none") : ShaderFromSpec(spec.nested.front());
    } else {
        const std::size_t fixed = FixedParamBytes(p.type);
        // Types without a fixed size take the length of their data, held between 1 and
        // tsxPARAM_MAX_DATA. Short data is padded with zeros and long data cut: a float given 2
        // bytes keeps them and gets 2 zero bytes.
        const std::size_t bytes = fixed ? fixed : std::clamp<std::size_t>(spec.data.size(), 1, tsxPARAM_MAX_DATA);
        p.data.assign(bytes, 0);
        if (!spec.data.empty())
            std::memcpy(p.data.data(), spec.data.data(), std::min(bytes, spec.data.size()));
    }
    return p;
}

// A new material with its handle and state, still without shaders. Null
// when the handle table is exhausted.
Material* RegisterMaterial(tsxHANDLE owner)
{
    Scene& s = TheScene();
    auto* m = new Material;
    m->owner = owner;
    m->handle = s.handles.Allocate(Kind::Material, m);
    if (!m->handle) {
        delete m;
        return nullptr;
    }
    // The state is looked up by handle, so this has to follow the allocation.
    m->state = FindMaterialState(m->handle);
    m->name = NextName(kMaterialBaseName);
    s.materials.Add(m->handle);
    return m;
}

} // namespace

// Zero means the type has no fixed size, and ParamFromSpec then goes by the data's length.
std::size_t FixedParamBytes(int type)
{
    switch (type) {
    case tsxPARAM_FLOAT:
    case tsxPARAM_INT:
        return 4;
    case tsxPARAM_COLOR:
        return 16;
    case tsxPARAM_VECTOR:
        return sizeof(TVec3f);
    default:
        return 0;
    }
}

std::unique_ptr<Shader> DefaultShader(int slot, TColorRGBA color)
{
    switch (slot) {
    case tsxSHADER_COLOR: {
        auto s = NamedShader("plain color");
        s->params.push_back(ColorParam("color", color));
        return s;
    }
    case tsxSHADER_REFLECTANCE: {
        auto s = NamedShader("plain");
        s->params.push_back(FloatParam("ambient", 0.1f));
        s->params.push_back(FloatParam("diffuse", 0.9f));
        return s;
    }
    default:
        return NamedShader("none");
    }
}

std::unique_ptr<Shader> CloneShader(const Shader& s)
{
    auto c = std::make_unique<Shader>();
    c->name = s.name;
    c->plainColor = s.plainColor;
    c->params.reserve(s.params.size());
    for (const Param& p : s.params)
        c->params.push_back(CloneParam(p));
    return c;
}

std::unique_ptr<Shader> ShaderFromSpec(const ShaderSpec& spec)
{
    auto s = NamedShader(spec.name);
    s->params.reserve(spec.params.size());
    for (const ShaderParam& p : spec.params)
        s->params.push_back(ParamFromSpec(p));
    return s;
}

ShaderSpec SpecOf(const Shader& s)
{
    ShaderSpec spec;
    spec.name = s.name;
    for (const Param& p : s.params) {
        ShaderParam out;
        out.name = p.name;
        out.type = p.type;
        out.data.assign(ParamBytes(p), ParamBytes(p) + p.data.size());
        out.text = p.text;
        out.hasText = p.hasText;
        if (p.nested)
            out.nested.push_back(SpecOf(*p.nested));
        spec.params.push_back(std::move(out));
    }
    return spec;
}

// Goes down into nested shaders first. It must run while the shader still exists, and zeroing the
// handles lets a kept shader be given new ones on request.
void ReleaseShaderHandles(Shader& s)
{
    HandleTable& handles = TheScene().handles;
    for (Param& p : s.params) {
        if (p.nested)
            ReleaseShaderHandles(*p.nested);
        handles.Release(p.handle);
        p.handle = 0;
    }
    handles.Release(s.handle);
    s.handle = 0;
}

tsxSHADERINFO ShaderHandle(Shader& s)
{
    // A failed allocation leaves the handle 0, so the next call tries again.
    if (!s.handle)
        s.handle = TheScene().handles.Allocate(Kind::ShaderInfo, &s);
    return s.handle;
}

tsxPARAMVALUE ParamHandle(Param& p)
{
    // The table keeps the parameter's address, so the shader's parameter list must not be moved or
    // grown while this handle is in use.
    if (!p.handle)
        p.handle = TheScene().handles.Allocate(Kind::ParamValue, &p);
    return p.handle;
}

// Every slot holds its default until something asks for the shader itself.
Material* NewMaterial(tsxHANDLE owner)
{
    Material* m = RegisterMaterial(owner);
    if (!m)
        return nullptr;
    FindPlainColor(*m);
    SetMaterialColor(*m->state, kDefaultColor);
    return m;
}

Shader& OwnShader(Material& m, int slot)
{
    auto& shader = m.slots[std::size_t(slot - 1)];
    if (!shader) {
        // The colour passed here is only a placeholder. Once bytesAt points at the state, the
        // parameter reads the material's current colour, so a material already set to red shows
        // red, not the default.
        shader = DefaultShader(slot, kDefaultColor);
        if (slot == tsxSHADER_COLOR) // its colour stays where it is
            FirstColorParam(shader.get())->bytesAt = m.state->plainColor;
    }
    return *shader;
}

// A slot that holds its default in the source holds it in the copy too.
static void CopySlots(Material& into, const Material& from)
{
    // Assigning destroys the target's old shaders, so their handles must have been released by the
    // caller.
    for (std::size_t i = 0; i < into.slots.size(); ++i)
        into.slots[i] = from.slots[i] ? CloneShader(*from.slots[i]) : nullptr;
    // With no colour shader in the source, its colour exists only in the state and must be copied
    // from there. A cloned shader brings its own bytes, which FindPlainColor then moves into the
    // target's state.
    if (!from.slots[tsxSHADER_COLOR - 1])
        std::memcpy(into.state->plainColor, from.state->plainColor, sizeof into.state->plainColor);
    FindPlainColor(into);
}

Material* CloneMaterial(const Material& source, tsxHANDLE owner)
{
    Material* m = RegisterMaterial(owner);
    if (!m)
        return nullptr;
    m->state->color = source.state->color;
    CopySlots(*m, source);
    return m;
}

void DeleteMaterial(Material& m)
{
    Scene& s = TheScene();
    // Kept in a local because it is still compared after the material is deleted.
    const tsxMATERIAL h = m.handle;
    for (auto& shader : m.slots)
        if (shader)
            ReleaseShaderHandles(*shader);
    DropMaterialKeys(m);
    s.handles.Release(h);
    s.materials.Remove(IsLiveMaterial);
    delete &m;
    // A deleted active material is replaced by a fresh default one without an owner, or by 0 if no
    // handle can be had.
    if (s.activeMaterial == h) {
        Material* fresh = NewMaterial(0);
        s.activeMaterial = fresh ? fresh->handle : 0;
    }
}

void CopyMaterialContent(Material& into, const Material& from)
{
    // Copying a material onto itself would needlessly invalidate the handles callers hold to its
    // shaders.
    if (&into == &from)
        return;
    into.state->color = from.state->color;
    for (auto& shader : into.slots)
        if (shader)
            ReleaseShaderHandles(*shader);
    CopySlots(into, from);
}

void SetMaterialShader(Material& m, int slot, std::unique_ptr<Shader> shader)
{
    auto& current = m.slots[std::size_t(slot - 1)];
    if (current)
        ReleaseShaderHandles(*current);
    // A null shader puts the slot back to its default. For the colour slot, that default shows
    // whatever colour the state last held.
    current = std::move(shader);
    FindPlainColor(m);
}

bool FixMaterialColor(Material& m)
{
    Shader* colorShader = m.slots[tsxSHADER_COLOR - 1].get();
    const Param* p = colorShader ? FirstColorParam(colorShader) : nullptr;
    // A colour shader without a colour parameter leaves the material's colour unchanged. Any other
    // shader supplies its first colour, whether or not it is the plain one.
    if (colorShader && !p)
        return false;
    float rgba[4];
    std::memcpy(rgba, p ? ParamBytes(*p) : m.state->plainColor, sizeof rgba);
    m.state->color = {ToByte(rgba[0]), ToByte(rgba[1]), ToByte(rgba[2]), ToByte(rgba[3])};
    return true;
}

void FreeObjectMaterials(Node& object)
{
    MaterialList old;
    // The list is emptied before the first deletion, so the object never lists a material that is
    // already gone. Handles that no longer lead to a material are skipped.
    std::swap(old, object.materials);
    object.state->firstMaterial = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (Material* m = FindMaterial(old[i]))
            DeleteMaterial(*m);
}

// A shared mesh's faces point at material 0 already, and nobody writes them.
static void PointFacesAtFirstMaterial(Node& object)
{
    if (object.kind != Kind::Polyhedron)
        return;
    auto& poly = static_cast<Polyhedron&>(object);
    // The old indices refer to a list that has been replaced: a face left at 3 would point past a
    // list of one.
    if (!poly.shared)
        for (const FaceSlot& f : poly.faces)
            f.face->materialIndex = 0;
    poly.keyDirty = true;
}

bool PaintObject(Node& object, const Material& source)
{
    // The copy is taken first: the source may be one of the object's own.
    Material* copy = CloneMaterial(source, object.handle);
    // Failing here leaves the object with its old materials untouched.
    if (!copy)
        return false;
    FreeObjectMaterials(object);
    AddObjectMaterial(object, copy->handle);
    PointFacesAtFirstMaterial(object);
    return true;
}

void InitializeObjectMaterials(Node& object)
{
    // Unlike PaintObject, this frees first, so if no new material can be made the object ends up
    // with none and firstMaterial stays 0.
    FreeObjectMaterials(object);
    if (Material* m = NewMaterial(object.handle))
        AddObjectMaterial(object, m->handle);
    PointFacesAtFirstMaterial(object);
}

void AddObjectMaterial(Node& object, tsxMATERIAL material)
{
    object.materials.push_back(material);
    // Taken from the front on each call, so adding a second material leaves firstMaterial as it
    // was.
    object.state->firstMaterial = object.materials.front();
}

} // namespace tsxhost::internal
