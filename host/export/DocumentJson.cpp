/*
 * Turns a laid-out ExportPlan into glTF JSON in one forward pass, with nothing gone back to.
 * DocumentWriter::Write calls one method per part of the document, and a part for which the plan
 * holds nothing is left out. Plan indexes go out unchanged as glTF indexes, so the arrays must be
 * written in plan order; views are the exception, because empty ones are skipped and the rest
 * renumbered. Animation runs through the channels twice, first to settle the samplers and then to
 * write the channels that refer to them.
 */
#include "DocumentJson.h"

#include "TsxHost.h"

#include <cmath>
#include <map>
#include <tuple>

namespace edexport {

namespace {

const JsonName kAccessors("accessors"), kAlphaMode("alphaMode"), kAnimations("animations"), kAsset("asset"),
    kAttributes("attributes"), kBaseColorFactor("baseColorFactor"), kBuffer("buffer"), kBufferView("bufferView"),
    kBufferViews("bufferViews"), kBuffers("buffers"), kByteLength("byteLength"), kByteOffset("byteOffset"),
    kChannels("channels"), kChildren("children"), kComponentType("componentType"), kCount("count"),
    kDoubleSided("doubleSided"), kEmberdrift("emberdrift"), kExtensions("extensions"),
    kExtensionsUsed("extensionsUsed"), kExtras("extras"), kFirstFrame("firstFrame"), kFrameRate("frameRate"),
    kGenerator("generator"), kIndices("indices"), kInput("input"), kInterpolation("interpolation"),
    kLastFrame("lastFrame"), kMaterial("material"), kMaterials("materials"), kMax("max"), kMesh("mesh"),
    kMeshes("meshes"), kMetallicFactor("metallicFactor"), kMin("min"), kName("name"), kNode("node"), kNodes("nodes"),
    kNodeVisibility("KHR_node_visibility"), kNormal("NORMAL"), kNormalized("normalized"), kOutput("output"),
    kPath("path"), kPbr("pbrMetallicRoughness"), kPointer("pointer"), kPointerExtension("KHR_animation_pointer"),
    kPosition("POSITION"), kPrimitives("primitives"), kRotation("rotation"), kRoughnessFactor("roughnessFactor"),
    kSampler("sampler"), kSamplers("samplers"), kScale("scale"), kScene("scene"), kScenes("scenes"), kTarget("target"),
    kTranslation("translation"), kType("type"), kUri("uri"), kVersion("version"), kVisible("visible");

// How the elements of an accessor are declared in the JSON; it has to agree with the bytes the
// binary chunk holds for that kind.
struct Format {
    int componentType;
    const char* type;
    bool normalized;
};

// Turns are the 16-bit quaternions, whose integers stand for fractions, so they alone are marked
// normalised. A kind without a case of its own would come out as the scalar of the last line.
Format FormatOf(AccessorKind kind)
{
    switch (kind) {
    case AccessorKind::Positions:
    case AccessorKind::Normals:
    case AccessorKind::Vec3:
        return {5126, "VEC3", false};
    case AccessorKind::Indices16:
        return {5123, "SCALAR", false};
    case AccessorKind::Indices32:
        return {5125, "SCALAR", false};
    case AccessorKind::Times:
        return {5126, "SCALAR", false};
    case AccessorKind::Colours:
        return {5126, "VEC4", false};
    case AccessorKind::Turns:
        return {5122, "VEC4", true};
    case AccessorKind::Flags:
        return {5121, "SCALAR", false};
    }
    return {5126, "SCALAR", false};
}

// One channel with what its sampler reads.
struct Channel {
    // Accessor indexes of the key times and of the values.
    int input = -1, output = -1;
    // True for values that hold until the next key; these are also the channels whose samplers may
    // be shared.
    bool step = false;
    int node = -1; // a node's own path, or
    const char* path = nullptr;
    int pointerNode = -1;     // a node's visibility, or
    int pointerMaterial = -1; // a material's base colour
};

// Visits the nodes first and then the materials, in the same order on every call, which Animation
// relies on to match its two passes. A values index below 0 means that the property is not
// animated. Translation and rotation share the placement times. The channels are filled by
// position, so the fields of Channel cannot be reordered without changing the calls here.
template <class Visit>
void ForEachChannel(const ExportPlan& plan, Visit visit)
{
    for (std::size_t n = 0; n < plan.nodes.size(); ++n) {
        const NodePlan& node = plan.nodes[n];
        const int i = int(n);
        if (node.translationValues >= 0)
            visit(Channel{node.placementTimes, node.translationValues, false, i, "translation"});
        if (node.rotationValues >= 0)
            visit(Channel{node.placementTimes, node.rotationValues, false, i, "rotation"});
        if (node.scaleValues >= 0)
            visit(Channel{node.scaleTimes, node.scaleValues, true, i, "scale"});
        if (node.visibilityValues >= 0)
            visit(Channel{node.visibilityTimes, node.visibilityValues, true, -1, nullptr, i});
    }
    for (std::size_t m = 0; m < plan.materials.size(); ++m)
        if (plan.materials[m].colours >= 0)
            visit(Channel{plan.materials[m].times, plan.materials[m].colours, true, -1, nullptr, -1, int(m)});
}

// -0 is 0 here: the axis change makes many of them.
bool IsDefault(const float* values, const float* defaults, int count)
{
    // The comparison is exact: a rotation that is merely close to the identity is still written.
    for (int i = 0; i < count; ++i)
        if (values[i] != defaults[i])
            return false;
    return true;
}

// Lives for one Write call and keeps references to the writer and the plan, which must both
// outlast it.
class DocumentWriter {
public:
    DocumentWriter(JsonWriter& json, const ExportPlan& plan) : json_(json), plan_(plan) {}

    void Write(const std::string& binaryUri)
    {
        json_.BeginObject();
        Asset();
        ExtensionsUsed();
        Buffers(binaryUri);
        // Has to run before Accessors, which looks up the view numbers set here.
        Views();
        Accessors();
        Materials();
        Meshes();
        Nodes();
        Scene();
        Animation();
        json_.EndObject();
    }

private:
    void Asset()
    {
        json_.Name(kAsset).BeginObject();
        json_.Member(kVersion, "2.0");
        json_.Member(kGenerator, "Emberdrift");
        json_.Name(kExtras).BeginObject();
        json_.Name(kEmberdrift).BeginObject();
        json_.Member(kFrameRate, FrameRateValue(plan_.framesPerSecond));
        json_.Member(kFirstFrame, plan_.firstFrame);
        json_.Member(kLastFrame, plan_.lastFrame);
        json_.EndObject();
        json_.EndObject();
        json_.EndObject();
    }

    // glTF does not allow these arrays to be empty, so here and in the methods below an empty list
    // means no member at all.
    void ExtensionsUsed()
    {
        if (!plan_.usesPointer && !plan_.usesVisibility)
            return;
        json_.Name(kExtensionsUsed).BeginArray();
        if (plan_.usesPointer)
            json_.Value("KHR_animation_pointer");
        if (plan_.usesVisibility)
            json_.Value("KHR_node_visibility");
        json_.EndArray();
    }

    void Buffers(const std::string& uri)
    {
        // A plan without bytes has no buffer, and then no views either, as those would refer to
        // buffer 0.
        if (plan_.binaryLength == 0)
            return;
        json_.Name(kBuffers).BeginArray();
        json_.BeginObject();
        json_.Member(kByteLength, std::uint64_t(plan_.binaryLength));
        // A buffer without a uri is how a .glb refers to its own binary chunk.
        if (!uri.empty())
            json_.Member(kUri, uri);
        json_.EndObject();
        json_.EndArray();
    }

    // Gives numbers to the views that hold bytes: lengths of 40, 0 and 12 become the indexes 0, -1
    // and 1. The second loop skips the same views, so the numbers agree with the positions in the
    // array.
    void Views()
    {
        viewIndex_.assign(plan_.views.size(), -1);
        int written = 0;
        for (std::size_t v = 0; v < plan_.views.size(); ++v)
            if (plan_.views[v].length > 0)
                viewIndex_[v] = written++;
        if (written == 0)
            return;
        json_.Name(kBufferViews).BeginArray();
        for (const ViewPlan& view : plan_.views) {
            if (view.length == 0)
                continue;
            json_.BeginObject();
            json_.Member(kBuffer, 0);
            if (view.offset != 0)
                json_.Member(kByteOffset, std::uint64_t(view.offset));
            json_.Member(kByteLength, std::uint64_t(view.length));
            // Only vertex and index data get a target; views with animation data go without one.
            if (view.kind == ViewKind::Vertices)
                json_.Member(kTarget, 34962);
            else if (view.kind == ViewKind::Indices)
                json_.Member(kTarget, 34963);
            json_.EndObject();
        }
        json_.EndArray();
    }

    void Accessors()
    {
        if (plan_.accessors.empty())
            return;
        json_.Name(kAccessors).BeginArray();
        for (const AccessorPlan& accessor : plan_.accessors) {
            const Format format = FormatOf(accessor.kind);
            json_.BeginObject();
            // The accessor names its view by plan index, which is off by one for each empty view
            // before it. Its own view must hold bytes, since an empty one has no number.
            json_.Member(kBufferView, viewIndex_[std::size_t(accessor.view)]);
            if (accessor.offset != 0)
                json_.Member(kByteOffset, std::uint64_t(accessor.offset));
            json_.Member(kComponentType, format.componentType);
            if (format.normalized)
                json_.Member(kNormalized, true);
            json_.Member(kCount, std::uint64_t(accessor.count));
            json_.Member(kType, format.type);
            // glTF requires the bounds for vertex positions and for the times of an animation.
            // Positions have three components and times one, and this is also how many floats of
            // min and max are read.
            const int bounds = accessor.kind == AccessorKind::Positions ? 3
                               : accessor.kind == AccessorKind::Times   ? 1
                                                                        : 0;
            if (bounds > 0) {
                json_.Name(kMin).Floats(accessor.min, std::size_t(bounds));
                json_.Name(kMax).Floats(accessor.max, std::size_t(bounds));
            }
            json_.EndObject();
        }
        json_.EndArray();
    }

    void Materials()
    {
        if (plan_.materials.empty())
            return;
        json_.Name(kMaterials).BeginArray();
        for (const MaterialPlan& material : plan_.materials) {
            json_.BeginObject();
            json_.Name(kPbr).BeginObject();
            json_.Name(kBaseColorFactor).Floats(material.colour.data(), 4);
            // Both factors default to 1 in glTF, so leaving them out would give a fully metallic,
            // fully rough surface.
            json_.Member(kMetallicFactor, 0);
            json_.Member(kRoughnessFactor, 0.6f);
            json_.EndObject();
            json_.Member(kDoubleSided, true);
            // Without this mode a player treats the material as opaque and ignores the alpha of
            // the base colour.
            if (material.blend)
                json_.Member(kAlphaMode, "BLEND");
            json_.EndObject();
        }
        json_.EndArray();
    }

    // Writes one primitive per part of the geometry. The parts share the position and normal
    // accessors and differ in their indices and material, so several meshes can draw one geometry
    // in different colours without repeating its vertices.
    void Meshes()
    {
        if (plan_.meshes.empty())
            return;
        json_.Name(kMeshes).BeginArray();
        for (const MeshPlan& mesh : plan_.meshes) {
            const GeometryPlan& geometry = plan_.geometries[std::size_t(mesh.geometry)];
            json_.BeginObject();
            json_.Name(kPrimitives).BeginArray();
            for (std::size_t p = 0; p < geometry.parts.size(); ++p) {
                json_.BeginObject();
                json_.Name(kAttributes).BeginObject();
                json_.Member(kPosition, geometry.positions);
                json_.Member(kNormal, geometry.normals);
                json_.EndObject();
                json_.Member(kIndices, geometry.parts[p].second);
                // Materials run parallel to the parts. A part beyond the end of the list, or with
                // -1, is written without one and gets glTF's default material.
                if (p < mesh.materials.size() && mesh.materials[p] >= 0)
                    json_.Member(kMaterial, mesh.materials[p]);
                json_.EndObject();
            }
            json_.EndArray();
            json_.EndObject();
        }
        json_.EndArray();
    }

    // Writes the nodes in plan order, top nodes first, because children, scene and channels all
    // refer to them by that position.
    void Nodes()
    {
        if (plan_.nodes.empty())
            return;
        static const float kZero[3] = {0, 0, 0}, kIdentity[4] = {0, 0, 0, 1}, kOne[3] = {1, 1, 1};
        json_.Name(kNodes).BeginArray();
        for (std::size_t n = 0; n < plan_.nodes.size(); ++n) {
            const NodePlan& node = plan_.nodes[n];
            json_.BeginObject();
            // A top node always gets a name: the third one, if its object has none, becomes
            // "Object 3". Of the other nodes, those that show one frame of a surface are named
            // after the object and the frame, and the rest stay unnamed.
            if (int(n) < plan_.topNodes) {
                std::string name = tsxhost::Name(node.object);
                json_.Member(kName, name.empty() ? "Object " + std::to_string(n + 1) : name);
            } else if (node.surfaceFrame >= 0) {
                json_.Member(kName, tsxhost::Name(node.object) + " frame " + std::to_string(node.surfaceFrame));
            }
            if (node.mesh >= 0)
                json_.Member(kMesh, node.mesh);
            if (node.childCount > 0) {
                json_.Name(kChildren).BeginArray();
                // The children of a node lie side by side in the plan: firstChild 12 with
                // childCount 3 gives 12, 13 and 14.
                for (int c = 0; c < node.childCount; ++c)
                    json_.Value(node.firstChild + c);
                json_.EndArray();
            }
            if (!IsDefault(node.translation.data(), kZero, 3))
                json_.Name(kTranslation).Floats(node.translation.data(), 3);
            if (!IsDefault(node.rotation.data(), kIdentity, 4))
                json_.Name(kRotation).Floats(node.rotation.data(), 4);
            if (!IsDefault(node.scale.data(), kOne, 3))
                json_.Name(kScale).Floats(node.scale.data(), 3);
            // The visibility pointer made in WriteChannel leads to this member, so an animated
            // node needs it even when its value is the default.
            if (node.visibilityExtension) {
                json_.Name(kExtensions).BeginObject();
                json_.Name(kNodeVisibility).BeginObject();
                json_.Member(kVisible, node.visible);
                json_.EndObject();
                json_.EndObject();
            }
            json_.EndObject();
        }
        json_.EndArray();
    }

    // Lists the top nodes alone. The others are reached through their parents, and glTF does not
    // allow a child to be a root of the scene as well.
    void Scene()
    {
        json_.Name(kScenes).BeginArray();
        json_.BeginObject();
        if (plan_.topNodes > 0) {
            json_.Name(kNodes).BeginArray();
            for (int n = 0; n < plan_.topNodes; ++n)
                json_.Value(n);
            json_.EndArray();
        }
        json_.EndObject();
        json_.EndArray();
        json_.Member(kScene, 0);
    }

    // Step channels that read the same times and values (particles born in
    // one frame show and hide alike) share one sampler; the others read
    // values of their own.
    void Animation()
    {
        // From the accessor pair (input, output) to the sampler's index.
        std::map<std::tuple<int, int>, int> shared;
        std::vector<int> samplerOf; // per channel, in enumeration order
        std::vector<Channel> samplers;
        // First pass: settles which sampler each channel uses. Say a translation reads (5, 6) and
        // two visibility channels both read (7, 8): samplerOf becomes 0, 1, 1 and two samplers are
        // kept.
        ForEachChannel(plan_, [&](const Channel& channel) {
            if (channel.step) {
                // The size before the push is the index the new sampler will get; if the pair is
                // known already, emplace leaves the old entry and its index alone.
                const auto [at, added] =
                    shared.emplace(std::make_tuple(channel.input, channel.output), int(samplers.size()));
                if (!added) {
                    samplerOf.push_back(at->second);
                    return;
                }
            }
            samplerOf.push_back(int(samplers.size()));
            samplers.push_back(channel);
        });
        if (samplers.empty())
            return;
        json_.Name(kAnimations).BeginArray();
        json_.BeginObject();
        json_.Member(kName, "Animation");
        json_.Name(kChannels).BeginArray();
        std::size_t c = 0;
        // Second pass: c counts the channels in step with the first pass, so a visit that differed
        // from it would pair channels with the wrong samplers.
        ForEachChannel(plan_, [&](const Channel& channel) { WriteChannel(channel, samplerOf[c++]); });
        json_.EndArray();
        json_.Name(kSamplers).BeginArray();
        for (const Channel& sampler : samplers) {
            json_.BeginObject();
            json_.Member(kInput, sampler.input);
            json_.Member(kOutput, sampler.output);
            // Left out for the others, since linear is the glTF default.
            if (sampler.step)
                json_.Member(kInterpolation, "STEP");
            json_.EndObject();
        }
        json_.EndArray();
        json_.EndObject();
        json_.EndArray();
    }

    // A channel with a path is a plain glTF channel on a node. One without a path goes through
    // KHR_animation_pointer, which wants the path "pointer" and no node beside it.
    void WriteChannel(const Channel& channel, int sampler)
    {
        json_.BeginObject();
        json_.Member(kSampler, sampler);
        json_.Name(kTarget).BeginObject();
        if (channel.path) {
            json_.Member(kNode, channel.node);
            json_.Member(kPath, channel.path);
        } else {
            json_.Member(kPath, "pointer");
            json_.Name(kExtensions).BeginObject();
            json_.Name(kPointerExtension).BeginObject();
            // Node 4 gives "/nodes/4/extensions/KHR_node_visibility/visible". The numbers are
            // positions in the arrays written above, so they hold only while those keep the plan's
            // order.
            json_.Member(kPointer, channel.pointerNode >= 0 ? "/nodes/" + std::to_string(channel.pointerNode) +
                                                                  "/extensions/KHR_node_visibility/visible"
                                                            : "/materials/" + std::to_string(channel.pointerMaterial) +
                                                                  "/pbrMetallicRoughness/baseColorFactor");
            json_.EndObject();
            json_.EndObject();
        }
        json_.EndObject();
        json_.EndObject();
    }

    JsonWriter& json_;
    const ExportPlan& plan_;
    // For each view of the plan its index in bufferViews, or -1 for an empty one; filled by Views.
    std::vector<int> viewIndex_;
};

} // namespace

Json FrameRateValue(float framesPerSecond)
{
    // 30.0 is written as 30, while 29.97 stays a fraction. The upper limit keeps an infinite rate,
    // which equals its own floor, away from the integer cast.
    if (framesPerSecond == std::floor(framesPerSecond) && framesPerSecond < 1e9f)
        return Json(std::int64_t(framesPerSecond));
    return Json(framesPerSecond);
}

void WriteDocumentJson(JsonWriter& json, const ExportPlan& plan, const std::string& binaryUri)
{
    DocumentWriter(json, plan).Write(binaryUri);
}

} // namespace edexport
