/*
 * Builds small keyed scenes through the host's calls and turns an exported glTF file back into
 * plain numbers for the tests. A test runs in a reset host scene with a temporary folder of its
 * own; it adds and keys objects, exports, loads the file again and compares. On the way back an
 * accessor index leads through its buffer view to raw bytes, these become flat lists of values,
 * and the lists are sampled at a time as a player would do it. The channel finders hand out
 * pointers into the loaded model, so the model must outlive them.
 */
#include "ExportFixture.h"

#include "GltfModelLoad.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

void ExportTest::SetUp()
{
    // The host's scene is reached through free functions, not held by the fixture, so objects of
    // an earlier test in the same process could otherwise still be there.
    tsxhost::ResetScene();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/test-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << std::strerror(errno);
    folder_ = pattern;
}

void ExportTest::TearDown()
{
    tsxhost::FailAtCall(0);
    // With an error code remove_all reports a failure instead of throwing, so a failed clean-up
    // does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ExportTest::FolderEntries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorted names can be compared.
    std::sort(names.begin(), names.end());
    return names;
}

void ExportTest::Export(const std::string& path, const ExportOptions& options)
{
    std::string error;
    // A fatal assertion returns from this helper alone; the calling test still goes on to its next
    // line.
    ASSERT_TRUE(ExportGltf(path, options, error)) << error;
    EXPECT_EQ(error, "");
}

// The checks are non-fatal because gtest's ASSERT macros need a function that returns void.
tsxPOLYHEDRON AddCube(const std::string& name)
{
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1.0f, 1.0f, 1.0f);
    EXPECT_NE(cube, 0u);
    EXPECT_NE(tsxSceneAddObject(cube, 1), 0);
    tsxhost::SetName(cube, name);
    return cube;
}

tsxMATERIAL MaterialOfObject(tsxPOLYHEDRON object)
{
    return tsxPolyhGetIndexedMaterial(object, 0);
}

// tsxSobjSetFrame takes no frame number: the key lands on the active time, so time and pose must
// both be set before it. The setters get pointers into a copy because `pose` is const.
void KeyPlacement(tsxHANDLE object, int frame, const Pose& pose)
{
    Pose p = pose;
    tsxGNodeCreateScript(object);
    tsxAnimSetActiveTime(float(frame));
    tsxGNodeSetLocation(object, &p.location);
    tsxGNodeSetRotation(object, &p.rotation);
    tsxGNodeSetSize(object, &p.size);
    EXPECT_NE(tsxSobjSetFrame(object, tsxFRAME_PLACEMENT), 0);
}

// A key of its own kind: one object can have placement and visibility keyed at different frames.
void KeyVisibility(tsxHANDLE object, int frame, bool visible)
{
    tsxGNodeCreateScript(object);
    tsxAnimSetActiveTime(float(frame));
    if (visible)
        tsxMNodeSetVisible(object);
    else
        tsxMNodeSetInvisible(object);
    EXPECT_NE(tsxSobjSetFrame(object, tsxFRAME_VISIBILITY), 0);
}

void KeyColour(tsxMATERIAL material, int frame, TColorRGBA colour)
{
    tsxAnimSetActiveTime(float(frame));
    tsxMaterialSetColor(material, &colour);
    EXPECT_NE(tsxSobjSetFrame(material, tsxFRAME_MATERIAL), 0);
}

tinygltf::Model LoadModel(const std::string& path)
{
    tinygltf::Model model;
    std::string error;
    EXPECT_TRUE(edexport::LoadGltfModel(path, model, error, true)) << error;
    return model;
}

namespace {

// A stride of 0 means tightly packed: a float triple is 12 bytes, so element 2 starts 24 bytes
// after the two offsets added together.
const unsigned char* ElementAt(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t i)
{
    const tinygltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
    const std::size_t element = std::size_t(tinygltf::GetComponentSizeInBytes(accessor.componentType)) *
                                tinygltf::GetNumComponentsInType(accessor.type);
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t at = view.byteOffset + accessor.byteOffset + i * stride;
    EXPECT_LE(at + element, model.buffers.at(view.buffer).data.size());
    return model.buffers.at(view.buffer).data.data() + at;
}

} // namespace

std::vector<float> FloatsOf(const tinygltf::Model& model, int index)
{
    const tinygltf::Accessor& accessor = model.accessors.at(index);
    const bool shorts = accessor.componentType == TINYGLTF_COMPONENT_TYPE_SHORT;
    EXPECT_TRUE(accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT || (shorts && accessor.normalized))
        << "accessor " << index << " holds component type " << accessor.componentType;
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    std::vector<float> values;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* at = ElementAt(model, accessor, i);
        for (int c = 0; c < components; ++c) {
            if (shorts) {
                std::int16_t v;
                // Copied byte by byte, as the address need not be aligned for the type.
                std::memcpy(&v, at + 2 * c, 2);
                values.push_back(std::max(v / 32767.0f, -1.0f)); // as glTF reads a normalised short
            } else {
                float v;
                std::memcpy(&v, at + 4 * c, 4);
                values.push_back(v);
            }
        }
    }
    return values;
}

// Reads one value per element, so it suits scalar accessors such as indices and flags.
std::vector<unsigned> UintsOf(const tinygltf::Model& model, int index)
{
    const tinygltf::Accessor& accessor = model.accessors.at(index);
    std::vector<unsigned> values;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* at = ElementAt(model, accessor, i);
        switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            values.push_back(*at);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, at, 2);
            values.push_back(v);
            break;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            values.push_back(v);
        }
        }
    }
    return values;
}

const tinygltf::AnimationChannel* ChannelOf(const tinygltf::Model& model, int node, const std::string& path)
{
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels)
            if (channel.target_node == node && channel.target_path == path)
                return &channel;
    return nullptr;
}

const tinygltf::AnimationChannel* PointerChannel(const tinygltf::Model& model, const std::string& pointer)
{
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            const auto extension = channel.target_extensions.find("KHR_animation_pointer");
            // The target is the JSON pointer inside the extension, not a node. The end test must
            // come before the iterator is dereferenced.
            if (channel.target_path == "pointer" && extension != channel.target_extensions.end() &&
                extension->second.Get("pointer").Get<std::string>() == pointer)
                return &channel;
        }
    return nullptr;
}

const tinygltf::AnimationSampler& SamplerOf(const tinygltf::Model& model, const tinygltf::AnimationChannel& c)
{
    return model.animations.at(0).samplers.at(c.sampler);
}

namespace {

// 30 values at 10 times make n = 3 components per sample. `at` becomes the last sample not after
// `time`, or 0 before the first: with times 0, 1, 2 and time 1.5 it is 1, and t is 0.5. There must
// be at least one time.
std::vector<float> SampleAt(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler, float time)
{
    const std::vector<float> times = FloatsOf(model, sampler.input);
    const std::vector<float> values = FloatsOf(model, sampler.output);
    const std::size_t n = values.size() / times.size();
    std::size_t at = 0;
    while (at + 1 < times.size() && times[at + 1] <= time)
        ++at;
    std::vector<float> value(values.begin() + std::ptrdiff_t(at * n), values.begin() + std::ptrdiff_t((at + 1) * n));
    // False on a sample, before the first and after the last, so there the stored value comes back
    // without any rounding.
    if (sampler.interpolation != "STEP" && at + 1 < times.size() && time > times[at]) {
        const float t = (time - times[at]) / (times[at + 1] - times[at]);
        for (std::size_t c = 0; c < n; ++c)
            value[c] += t * (values[(at + 1) * n + c] - value[c]);
    }
    return value;
}

} // namespace

std::vector<float> NodeValueAt(const tinygltf::Model& model, int node, const std::string& path, float time)
{
    if (const tinygltf::AnimationChannel* channel = ChannelOf(model, node, path))
        return SampleAt(model, SamplerOf(model, *channel), time);
    const tinygltf::Node& own = model.nodes.at(std::size_t(node));
    // Any path but translation and rotation is read as scale.
    const std::vector<double>& value = path == "translation" ? own.translation
                                       : path == "rotation"  ? own.rotation
                                                             : own.scale;
    // tinygltf leaves the vector empty when the file omits the property.
    if (value.empty())
        return path == "translation" ? std::vector<float>{0, 0, 0}
               : path == "rotation"  ? std::vector<float>{0, 0, 0, 1}
                                     : std::vector<float>{1, 1, 1};
    return std::vector<float>(value.begin(), value.end());
}

// A pointer channel outranks the node's own flag, and a node with neither counts as visible. Flags
// are held until the next sample, not blended.
bool NodeVisibleAt(const tinygltf::Model& model, int node, float time)
{
    const std::string pointer = "/nodes/" + std::to_string(node) + "/extensions/KHR_node_visibility/visible";
    if (const tinygltf::AnimationChannel* channel = PointerChannel(model, pointer)) {
        const tinygltf::AnimationSampler& sampler = SamplerOf(model, *channel);
        const std::vector<float> times = FloatsOf(model, sampler.input);
        const std::vector<unsigned> flags = UintsOf(model, sampler.output);
        std::size_t at = 0;
        while (at + 1 < times.size() && times[at + 1] <= time)
            ++at;
        return flags.at(at) == 1;
    }
    const auto extension = model.nodes.at(std::size_t(node)).extensions.find("KHR_node_visibility");
    return extension == model.nodes.at(std::size_t(node)).extensions.end() ||
           extension->second.Get("visible").Get<bool>();
}
