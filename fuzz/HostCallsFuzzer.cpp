// The host's C interface fed a script of calls read from the input: objects
// made and deleted, host blocks allocated and filled with arbitrary bytes,
// face records with arbitrary corner counts and indices handed to
// polyhedra, faces copied and asked for their normals, shader parameters
// read and written through arbitrary handles. The host promises to refuse 0,
// stale and wrong-kind handles and never to read outside its blocks; the
// sanitizers tell when it does. Each input starts from a fresh scene.
#include "FuzzInput.h"
#include "TsxApi43.h"
#include "TsxHost.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// What the script has been handed so far, to pass back in later calls.
struct Holdings {
    std::vector<tsxHANDLE> handles;
    std::vector<void*> blocks; // host blocks, arrays and faces, possibly stale by now

    void Add(tsxHANDLE h)
    {
        if (h != 0 && handles.size() < 4096)
            handles.push_back(h);
    }
    void Add(void* p)
    {
        if (p != nullptr && blocks.size() < 4096)
            blocks.push_back(p);
    }
};

class HostScript {
public:
    explicit HostScript(FuzzInput& in) : in_(in) {}

    void Run()
    {
        while (!in_.Empty())
            Step(in_.Byte() % kOperations);
        DrawEverything();
    }

private:
    static constexpr int kOperations = 24;
    // Larger blocks add nothing but time: the host's size checks are what
    // matter, and they are met with counts that overflow or go negative.
    static constexpr long long kMaxFilledBytes = 4096;

    void Step(int operation)
    {
        switch (operation) {
        case 0: held_.Add(tsxPolyhCreate()); break;
        case 1: CreatePrimitive(); break;
        case 2: FilledBlock(sizeof(TVec3f)); break;
        case 3: FilledBlock(sizeof(tsxUV)); break;
        case 4: CornerBlock(); break;
        case 5: FaceRecord(); break;
        case 6: FacePointerArray(); break;
        case 7: RawBlock(); break;
        case 8: tsxPolyhSetVxs(Handle(), Count(), static_cast<TVec3f*>(Block())); break;
        case 9: tsxPolyhSetUVArray(Handle(), Count(), static_cast<tsxUV*>(Block())); break;
        case 10: tsxPolyhSetFaces(Handle(), Count(), static_cast<tsxFACE**>(Block())); break;
        case 11: CopyFace(); break;
        case 12: FaceNormal(); break;
        case 13: TakeArrays(); break;
        case 14: Topology(); break;
        case 15: Transforms(); break;
        case 16: tsxSobjDelete(Handle()); break;
        case 17: Materials(); break;
        case 18: GiveShader(); break;
        case 19: ShaderInfo(); break;
        case 20: ReadParameter(); break;
        case 21: WriteParameter(); break;
        case 22: NodeCalls(); break;
        default: Inspect(); break;
        }
    }

    // A handle the script holds, 0, or any 32-bit value.
    tsxHANDLE Handle()
    {
        const uint8_t choice = in_.Byte();
        if (choice < 0xE0 && !held_.handles.empty())
            return held_.handles[choice % held_.handles.size()];
        return choice == 0xFF ? 0 : in_.U32();
    }

    // A block the script was handed (maybe freed by now: the host must tell
    // by its own records), or null.
    void* Block()
    {
        const uint8_t choice = in_.Byte();
        if (choice < 0xF0 && !held_.blocks.empty())
            return held_.blocks[choice % held_.blocks.size()];
        return nullptr;
    }

    // Mostly small and near the block sizes; sometimes anything.
    int Count()
    {
        const uint8_t choice = in_.Byte();
        return choice < 0xC0 ? choice % 40 - 2 : static_cast<int>(in_.U32());
    }

    // Segment counts around the few the plug-in uses, zero and negative
    // ones included; big meshes would only slow the search down.
    void CreatePrimitive()
    {
        const int a = in_.I8() % 8;
        const int b = in_.I8() % 8;
        switch (in_.Byte() % 4) {
        case 0: held_.Add(tsxCreatePlane(a, in_.Float())); break;
        case 1: held_.Add(tsxCreateCube(a, in_.Float(), in_.Float(), in_.Float())); break;
        case 2: held_.Add(tsxCreateSphere(a, b, in_.Float())); break;
        default: {
            tsxMETABALL group = 0, primitive = 0;
            tsxMetaballCreate(&group);
            held_.Add(group);
            tsxMetaballPrimitiveCreate(Handle(), &primitive, 0);
            held_.Add(primitive);
            tsxMetaballRefresh(Handle(), 1, 1);
        }
        }
    }

    // Filled right after it comes, before any other call could free it.
    void* Allocate(int count, int size)
    {
        void* block = tsxCalloc(count, size);
        if (block != nullptr) {
            held_.Add(block);
            const long long bytes = static_cast<long long>(count) * size;
            in_.Fill(block, static_cast<std::size_t>(bytes < kMaxFilledBytes ? bytes : kMaxFilledBytes));
        }
        return block;
    }

    void FilledBlock(std::size_t entrySize)
    {
        Allocate(in_.Byte() % 40, static_cast<int>(entrySize));
    }

    // Corners whose indices are mostly small, sometimes anything.
    void CornerBlock()
    {
        const int count = in_.Byte() % 12;
        auto* corners = static_cast<tsxFACEVX*>(tsxCalloc(count, sizeof(tsxFACEVX)));
        if (corners == nullptr)
            return;
        held_.Add(corners);
        for (int k = 0; k < count; ++k) {
            corners[k].vertexIndex = in_.Byte() < 0xE0 ? in_.Byte() % 16 : static_cast<int32_t>(in_.U32());
            corners[k].uvIndex = in_.Byte() < 0xE0 ? in_.Byte() % 16 : static_cast<int32_t>(in_.U32());
        }
    }

    void FaceRecord()
    {
        tsxFACE* face = tsxFaceAlloc();
        if (face == nullptr)
            return;
        held_.Add(face);
        face->nbrVxs = static_cast<int16_t>(in_.Byte() < 0xE0 ? in_.Byte() % 12 : in_.U32());
        face->vxs = static_cast<tsxFACEVX*>(Block());
        for (uint8_t& flag : face->flags)
            flag = in_.Byte();
        face->materialIndex = static_cast<int16_t>(in_.Byte() < 0xE0 ? in_.Byte() % 4 : in_.U32());
    }

    void FacePointerArray()
    {
        const int count = in_.Byte() % 12;
        auto* faces = static_cast<tsxFACE**>(tsxCalloc(count, sizeof(tsxFACE*)));
        if (faces == nullptr)
            return;
        held_.Add(faces);
        for (int k = 0; k < count; ++k)
            faces[k] = static_cast<tsxFACE*>(Block());
    }

    // Any count and size; only the small ones get filled.
    void RawBlock()
    {
        const int count = static_cast<int>(in_.U32());
        const int size = static_cast<int>(in_.U32());
        const long long bytes = static_cast<long long>(count) * size;
        if (bytes > kMaxFilledBytes && bytes <= (1LL << 30))
            return; // would only cost time and memory
        Allocate(count, size);
    }

    void CopyFace()
    {
        tsxFACE* copy = nullptr;
        if (tsxFaceCopy(&copy, static_cast<tsxFACE*>(Block())) == 1)
            held_.Add(copy);
    }

    void FaceNormal()
    {
        TVec3f normal{};
        tsxPolyhGetFaceNormal(Handle(), static_cast<tsxFACE*>(Block()), &normal);
    }

    // The arrays a polyhedron hands out, and its faces, as a caller like the
    // face decimation reads them: entries below the face count only.
    void TakeArrays()
    {
        const tsxPOLYHEDRON poly = Handle();
        const int faces = tsxPolyhGetNbrFaces(poly);
        tsxFACE** array = tsxPolyhGetFaceptrArray(poly);
        held_.Add(tsxPolyhGetVxArray(poly));
        held_.Add(tsxPolyhGetUVArray(poly));
        if (array == nullptr)
            return;
        held_.Add(array);
        for (int k = 0; k < faces && k < 64; ++k)
            held_.Add(array[k]);
    }

    void Topology()
    {
        const tsxPOLYHEDRON poly = Handle();
        switch (in_.Byte() % 4) {
        case 0: tsxPolyhComputeFaceAdjacency(poly); break;
        case 1: tsxPolyhMarkTopologyChange(poly); break;
        case 2: tsxPolyhMarkGeomChange(poly); break;
        default: tsxPolyhInitializeMaterials(poly); break;
        }
    }

    void Transforms()
    {
        tsxTXMX3f m{};
        in_.Fill(&m, sizeof m);
        switch (in_.Byte() % 3) {
        case 0: tsxPolyhSetVxTxmx(Handle(), &m); break;
        case 1: tsxPolyhGetVxTxmx(Handle(), &m); break;
        default: {
            TVec3f v{in_.Float(), in_.Float(), in_.Float()};
            tsxTransformVect3f(&v, &v, &m);
            tsxRotateVect3f(&v, &v, &m);
            TVec3f axis{in_.Float(), in_.Float(), in_.Float()};
            tsxMakeRotMx3f(&v, &axis, in_.Float(), &m, 0);
        }
        }
    }

    void Materials()
    {
        switch (in_.Byte() % 6) {
        case 0: held_.Add(tsxMaterialCreate()); break;
        case 1: held_.Add(tsxPolyhGetIndexedMaterial(Handle(), Count())); break;
        case 2: tsxPolyhPaint(Handle(), Handle()); break;
        case 3: tsxPolyhGetMaterial(Handle(), Handle(), Count()); break;
        case 4: {
            tsxMATERIAL copy = 0;
            tsxMaterialCreateCopyActive(&copy);
            held_.Add(copy);
            tsxMaterialSetActive(Handle());
            break;
        }
        default: {
            TColorRGBA color{in_.Byte(), in_.Byte(), in_.Byte(), in_.Byte()};
            tsxMaterialSetColor(Handle(), &color);
            tsxMaterialFixColor(Handle());
            tsxMaterialDestroy(Handle());
        }
        }
    }

    // A shader as the material editor gives one: parameters of every type,
    // with data of the size the type has, nested up to two levels.
    tsxhost::ShaderSpec Shader(int depth)
    {
        tsxhost::ShaderSpec spec;
        spec.name = in_.Text(300);
        const int count = in_.Byte() % 6;
        for (int i = 0; i < count; ++i) {
            tsxhost::ShaderParam p;
            p.name = in_.Text(16);
            static constexpr int types[] = {tsxPARAM_FLOAT, tsxPARAM_INT, tsxPARAM_COLOR, tsxPARAM_VECTOR,
                                            tsxPARAM_TABLE, tsxPARAM_TEXT, tsxPARAM_SHADER};
            p.type = types[in_.Byte() % 7];
            if (p.type == tsxPARAM_SHADER && depth >= 2)
                p.type = tsxPARAM_INT;
            static constexpr std::size_t sizes[] = {4, 4, 16, 12};
            // A table has at least one byte, as the material editor and the
            // scenario reader give it; past 512 the host keeps 512.
            if (p.type == tsxPARAM_TABLE)
                p.data.resize(in_.Byte() % 2 ? tsxPARAM_MAX_DATA + in_.Byte() % 90 : 1 + in_.Byte());
            else if (p.type != tsxPARAM_TEXT && p.type != tsxPARAM_SHADER)
                p.data.resize(sizes[p.type - 1]);
            in_.Fill(p.data.data(), p.data.size());
            p.text = in_.Text(64);
            p.hasText = in_.Byte() % 4 != 0;
            if (p.type == tsxPARAM_SHADER)
                p.nested = {Shader(depth + 1)};
            spec.params.push_back(std::move(p));
        }
        return spec;
    }

    void GiveShader()
    {
        const tsxMATERIAL material = Handle();
        const int slot = in_.Byte() % 6;
        tsxhost::SetShader(material, slot, Shader(0));
    }

    void ShaderInfo()
    {
        switch (in_.Byte() % 4) {
        case 0: held_.Add(tsxMaterialGetShaderInfo(Handle(), in_.Byte() % 6)); break;
        case 1: {
            char name[tsxSHADER_NAME_SIZE];
            std::memset(name, 'x', sizeof name);
            if (tsxShaderInfoGetShaderName(Handle(), name) == 1 && std::memchr(name, '\0', sizeof name) == nullptr)
                __builtin_trap(); // a name without its end within the 256 bytes
            break;
        }
        case 2: {
            const tsxSHADERINFO shader = Handle();
            const int count = tsxShaderInfoGetParametersNumber(shader);
            const long long near = static_cast<long long>(in_.Byte()) % (static_cast<long long>(count) + 2) - 1;
            held_.Add(tsxShaderInfoGetParameterValue(shader, in_.Byte() < 0xE0 ? static_cast<int>(near) : Count()));
            break;
        }
        default: {
            const tsxPARAMVALUE value = Handle();
            if (tsxParameterValueIsShaderInfo(value) == 1)
                held_.Add(tsxParameterValueGetShaderInfo(value));
        }
        }
    }

    // The way the material copy reads a value: a text's pointer must point
    // at a whole text, other data must fit the 512 bytes the host promises.
    void ReadParameter()
    {
        const tsxPARAMVALUE value = Handle();
        const int type = tsxParameterValueGetType(value);
        unsigned char data[tsxPARAM_MAX_DATA + 1] = {};
        if (tsxParameterValueGetData(value, data) != 1)
            return;
        if (type == tsxPARAM_TEXT) {
            const char* text = nullptr;
            std::memcpy(&text, data, sizeof text);
            if (text != nullptr)
                textLengths_ = textLengths_ + std::strlen(text);
        }
    }

    // Any bytes, with a NUL at the end so that a text reading stops there.
    void WriteParameter()
    {
        unsigned char data[tsxPARAM_MAX_DATA + 1] = {};
        in_.Fill(data, in_.Byte() % 2 ? tsxPARAM_MAX_DATA : in_.Byte() % 32);
        const tsxPARAMVALUE value = Handle();
        tsxParameterValueSetData(value, in_.Byte() % 8 ? data : nullptr);
    }

    void NodeCalls()
    {
        const tsxGNODE node = Handle();
        TVec3f v{in_.Float(), in_.Float(), in_.Float()};
        switch (in_.Byte() % 12) {
        case 0: tsxGNodeSetLocation(node, &v); break;
        case 1: tsxGNodeSetRotation(node, &v); break;
        case 2: tsxGNodeSetSize(node, &v); break;
        case 3: {
            TVec3f axis{in_.Float(), in_.Float(), in_.Float()};
            tsxGNodeRotate(node, &v, &axis, in_.Float(), 0);
            break;
        }
        case 4: {
            tsxGNODE copy = 0;
            tsxGNodeCopy(node, &copy);
            held_.Add(copy);
            break;
        }
        case 5: tsxMNodeSetAxesPosition(node, &v); break;
        case 6: in_.Byte() % 2 ? tsxMNodeSetVisible(node) : tsxMNodeSetInvisible(node); break;
        case 7: tsxSceneAddObject(node, 1); break;
        case 10: tsxGNodeGetLocation(node, &v); break; // works out a turn noted before
        case 11: {
            tsxTXMX3f m{};
            tsxGNodeGetPureTransform(node, &m);
            break;
        }
        case 8: {
            tsxAnimSetActiveTime(in_.Float());
            tsxGNodeCreateScript(node);
            tsxSobjSetFrame(node, static_cast<int>(in_.U32()));
            break;
        }
        default: {
            tsxSelectSobj(node, 0, 0);
            tsxhost::SetCurrentSelection(Handle());
        }
        }
    }

    // What the viewport, the exporter and the timeline read of the scene, the
    // keys with their turned matrices and their quaternions among it.
    void Inspect()
    {
        const tsxHANDLE h = Handle();
        switch (in_.Byte() % 8) {
        case 0: tsxhost::MeshOf(h); break;
        case 1: tsxhost::LocalMeshOf(h); break;
        case 2: tsxhost::FaceAdjacency(h); break;
        case 3: tsxhost::PlacementKeys(h); break;
        case 4: tsxhost::KeyedPlacements(h); break;
        case 5: tsxhost::TurnKeys(h); break;
        case 6: tsxhost::TurnKeys(h, tsxhost::TurnsOf::FirstKey); break;
        default: tsxhost::ApplyKeysAt(static_cast<int>(in_.U32() % 1000)); break;
        }
    }

    // Every object drawn and played back once, as the host application does.
    void DrawEverything()
    {
        for (tsxHANDLE h : tsxhost::Objects()) {
            tsxhost::MeshOf(h);
            tsxhost::GeometryKey(h);
            for (tsxMATERIAL m : tsxhost::MaterialsOf(h))
                tsxhost::ColorOf(m);
        }
        tsxhost::ApplyKeysAt(tsxhost::LastKeyFrame());
    }

    FuzzInput& in_;
    Holdings held_;
    volatile std::size_t textLengths_ = 0; // keeps the reads of the texts
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    tsxhost::ResetScene();
    FuzzInput in(data, size);
    HostScript(in).Run();
    tsxhost::ResetScene();
    return 0;
}
