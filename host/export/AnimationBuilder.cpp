/*
 * Turns host keys into samplers and channels, which gather in two JSON arrays until Finish appends
 * them to the document as one animation. Each adding method fills the scratch vector frames_ and a
 * matching vector of values, stores both through accessors, joins these in a sampler and aims a
 * channel at a node property or a JSON pointer. The scratch vectors are shared by all these
 * methods, so frames_ must hold the channel's own frames when TimesAccessor runs. All keys have to
 * be in before the document's own Finish lays out the buffer.
 */
#include "AnimationBuilder.h"

#include "AxisChange.h"
#include "ColourSpace.h"
#include "KeyOrder.h"

#include <cstring>

namespace edexport {

AnimationBuilder::AnimationBuilder(GltfDocument& document, float framesPerSecond, std::size_t keyHint)
    : document_(document), framesPerSecond_(framesPerSecond)
{
    // One section per element kind, so each view holds a single layout. A section that never
    // receives an accessor gets no buffer view, so unused kinds leave no trace in the document.
    timesSection_ = document_.AddSection(kNoTarget);
    vec3Section_ = document_.AddSection(kNoTarget);
    vec4Section_ = document_.AddSection(kNoTarget);
    flagSection_ = document_.AddSection(kNoTarget);
    // Large reservations are only address space until written. A placement
    // key writes a translation and a scale (vec3) and a rotation (vec4);
    // times are shared or written once per channel.
    document_.ReserveSection(timesSection_, keyHint * 2 * sizeof(float));
    // For a hint of 1000 keys this reserves 1000 * 2 * 3 * 4 = 24000 bytes, and the vec4 section
    // below 16000. The hint may be too low: the section then grows as it is filled.
    document_.ReserveSection(vec3Section_, keyHint * 2 * 3 * sizeof(float));
    document_.ReserveSection(vec4Section_, keyHint * 4 * sizeof(float));
}

// Hashes the frames in order. The map still compares whole vectors, so a collision costs time but
// never makes two nodes share the wrong times.
std::size_t AnimationBuilder::FramesHash::operator()(const std::vector<int>& frames) const
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (int frame : frames) {
        // The cast keeps a negative frame to 32 bits instead of sign-extending it over the whole
        // hash.
        hash ^= std::uint32_t(frame);
        hash *= 1099511628211ull;
    }
    return std::size_t(hash);
}

// Reads both kinds of key and adds only the channels they call for. An object without keys adds
// nothing, and its present size and visibility matter only where one kind of key is missing.
bool AnimationBuilder::AddNode(int node, tsxHANDLE object, const NodeScale& scale,
                               const tsxhost::Placement& now, bool visibleNow)
{
    std::vector<tsxhost::PlacementKey> placement = tsxhost::PlacementKeys(object);
    std::vector<tsxhost::VisibilityKey> visibility = tsxhost::VisibilityKeys(object);
    // This has to come before any channel is built: the merge in AddScaleChannel and the first and
    // last times in TimesAccessor both depend on ascending frames.
    NormaliseKeys(placement);
    NormaliseKeys(visibility);
    if (!placement.empty())
        AddPlacementChannels(node, placement);
    // Either kind alone is enough, because the scale channel carries both the size and the hiding.
    if (!placement.empty() || !visibility.empty())
        AddScaleChannel(node, placement, visibility, scale, now.size, visibleNow);
    if (!visibility.empty())
        AddVisibilityChannel(node, visibility);
    return !visibility.empty();
}

// Needs at least one key, which AddNode checks. floats_ can be refilled for the rotations because
// the document copies the translations into its section first.
void AnimationBuilder::AddPlacementChannels(int node, const std::vector<tsxhost::PlacementKey>& keys)
{
    frames_.clear();
    for (const tsxhost::PlacementKey& key : keys)
        frames_.push_back(key.frame);
    // Both channels use this one input accessor, since their values are taken at the same keys.
    const int input = TimesAccessor();

    floats_.resize(keys.size() * 3);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Float3 t = ToGltfPoint(keys[i].placement.location);
        std::memcpy(&floats_[i * 3], t.data(), sizeof t);
    }
    AddChannel(AddSampler(input, FloatAccessor(vec3Section_, "VEC3", 3), "LINEAR"), node, "translation");

    floats_.resize(keys.size() * 4);
    Float4 previous{0, 0, 0, 1};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Float4 q = ToGltfRotation(keys[i].placement.rotation);
        // q and -q are the same turn; keeping neighbours in one hemisphere
        // makes the interpolation take the short way round.
        const float dot = q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3];
        // The first key is kept as it is, since it has no neighbour. Later, with previous (0, 0,
        // 0, 1) and q (0, 0, 0.1, -0.995), the dot product is -0.995 and q becomes (0, 0, -0.1,
        // 0.995).
        if (i > 0 && dot < 0)
            q = {-q[0], -q[1], -q[2], -q[3]};
        previous = q;
        std::memcpy(&floats_[i * 4], q.data(), sizeof q);
    }
    AddChannel(AddSampler(input, FloatAccessor(vec4Section_, "VEC4", 4), "LINEAR"), node, "rotation");
}

// Merges two ascending key lists into one list of steps, carrying the last size and visibility
// along. With placement keys at 0 and 20 and visibility keys at 10 (shown) and 20 (hidden), it
// writes frames 0, 10 and 20: shown at 0 and 10 and hidden at 20, where both lists advance
// together.
void AnimationBuilder::AddScaleChannel(int node, const std::vector<tsxhost::PlacementKey>& placement,
                                       const std::vector<tsxhost::VisibilityKey>& visibility,
                                       const NodeScale& scale, const TVec3f& sizeNow, bool visibleNow)
{
    // Before its first key a state holds its first key's value, as the
    // player clamps; a kind without keys holds the object's present value.
    TVec3f size = placement.empty() ? sizeNow : placement.front().placement.size;
    bool visible = visibility.empty() ? visibleNow : visibility.front().visible;
    frames_.clear();
    floats_.clear();
    std::size_t p = 0, v = 0;
    while (p < placement.size() || v < visibility.size()) {
        // The next step is the earlier of the two heads. An exhausted list is tested first, so its
        // index is never read past the end.
        const int frame = p == placement.size()    ? visibility[v].frame
                          : v == visibility.size() ? placement[p].frame
                                                   : std::min(placement[p].frame, visibility[v].frame);
        if (p < placement.size() && placement[p].frame == frame)
            size = placement[p++].placement.size;
        if (v < visibility.size() && visibility[v].frame == frame)
            visible = visibility[v++].visible;
        frames_.push_back(frame);
        const Float3 s = scale.For(size, visible);
        floats_.insert(floats_.end(), s.begin(), s.end());
    }
    const int input = TimesAccessor();
    AddChannel(AddSampler(input, FloatAccessor(vec3Section_, "VEC3", 3), "STEP"), node, "scale");
}

void AnimationBuilder::AddVisibilityChannel(int node, const std::vector<tsxhost::VisibilityKey>& keys)
{
    frames_.clear();
    flags_.clear();
    for (const tsxhost::VisibilityKey& key : keys) {
        frames_.push_back(key.frame);
        flags_.push_back(key.visible ? 1 : 0);
    }
    const int input = TimesAccessor();
    // Each flag is one byte, so the same number serves as element count and as byte length.
    const int output = document_.AddAccessor(
        flagSection_, {flags_.data(), flags_.size(), flags_.size(), kUnsignedByte, "SCALAR"});
    // STEP is needed because a boolean has no values in between.
    AddPointerChannel(AddSampler(input, output, "STEP"),
                      "/nodes/" + std::to_string(node) + "/extensions/KHR_node_visibility/visible");
}

// Takes the keys by value, so normalising them leaves the caller's list alone. A material without
// keys must return early, since TimesAccessor reads the first and last time.
void AnimationBuilder::AddMaterial(int material, std::vector<tsxhost::MaterialKey> keys)
{
    NormaliseKeys(keys);
    if (keys.empty())
        return;
    frames_.clear();
    floats_.clear();
    for (const tsxhost::MaterialKey& key : keys) {
        frames_.push_back(key.frame);
        const Float4 colour = BaseColorFactor(key.color);
        floats_.insert(floats_.end(), colour.begin(), colour.end());
    }
    const int input = TimesAccessor();
    AddPointerChannel(AddSampler(input, FloatAccessor(vec4Section_, "VEC4", 4), "STEP"),
                      "/materials/" + std::to_string(material) + "/pbrMetallicRoughness/baseColorFactor");
}

// Returns the accessor already made for these frames, or writes a new one. frames_ must not be
// empty.
int AnimationBuilder::TimesAccessor()
{
    const auto found = timesByFrames_.find(frames_);
    if (found != timesByFrames_.end())
        return found->second;
    times_.clear();
    // The division is done in double and rounded once: frame 50 at 25 frames per second gives 2.0
    // seconds.
    for (int frame : frames_)
        times_.push_back(float(frame / double(framesPerSecond_)));
    const std::size_t n = times_.size();
    // glTF requires min and max on an animation input. They come from the rounded floats, so they
    // agree with the stored bytes.
    const int accessor =
        document_.AddAccessor(timesSection_, {times_.data(), n, n * sizeof(float), kFloat, "SCALAR"},
                              nlohmann::json::array({times_.front()}), nlohmann::json::array({times_.back()}));
    timesByFrames_.emplace(frames_, accessor);
    return accessor;
}

int AnimationBuilder::FloatAccessor(int section, const char* type, int components)
{
    const std::size_t count = floats_.size() / components;
    return document_.AddAccessor(section, {floats_.data(), count, floats_.size() * sizeof(float), kFloat, type});
}

int AnimationBuilder::AddSampler(int input, int output, const char* interpolation)
{
    // The index returned counts within this animation's own sampler list, which is how glTF
    // channels refer to samplers.
    samplers_.push_back({{"input", input}, {"output", output}, {"interpolation", interpolation}});
    return int(samplers_.size()) - 1;
}

void AnimationBuilder::AddChannel(int sampler, int node, const char* path)
{
    channels_.push_back({{"sampler", sampler}, {"target", {{"node", node}, {"path", path}}}});
}

void AnimationBuilder::AddPointerChannel(int sampler, const std::string& pointer)
{
    // Recorded here so that UsesPointer is true exactly when such a channel was added.
    usesPointer_ = true;
    channels_.push_back({{"sampler", sampler},
                         {"target",
                          {{"path", "pointer"},
                           {"extensions", {{"KHR_animation_pointer", {{"pointer", pointer}}}}}}}});
}

void AnimationBuilder::Finish()
{
    // glTF does not allow an animation with no channels, so none is written.
    if (channels_.empty())
        return;
    // The arrays are moved out, so call this once, after the last key.
    document_.Append("animations", {{"name", "Animation"},
                                    {"channels", std::move(channels_)},
                                    {"samplers", std::move(samplers_)}});
}

} // namespace edexport
