// AnimationBuilder — the host's keys as one glTF animation.
//
// Times are frame / base frame rate. Per node:
//  - placement keys: translation and rotation channels (LINEAR), at the keys:
//    they match the host at every frame and play smoothly at a player's
//    higher display rate; a jump between two lives happens while hidden;
//  - placement and visibility keys together: one STEP scale channel sampled
//    at every key of either kind, the node's scale while shown and 0 while
//    hidden, so that every player hides it;
//  - visibility keys: also the node's KHR_node_visibility "visible" flag,
//    animated (STEP) through KHR_animation_pointer.
// Per animated material: its base colour factor (STEP, the host changes a
// material's colour at once) through KHR_animation_pointer.
// Nodes with identical key frames share one time accessor. The outputs of
// each kind are packed into one buffer view; the bytes go in with memcpy into
// space reserved up front, so no key costs an allocation.
#pragma once

#include "GltfDocument.h"
#include "NodeScale.h"
#include "TsxHost.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace edexport {

class AnimationBuilder {
public:
    // `keyHint`: about how many keys there are, to reserve the buffer once.
    AnimationBuilder(GltfDocument& document, float framesPerSecond, std::size_t keyHint);

    // Adds the channels of the object's keys to node `node`. True when the
    // node's visibility is animated.
    bool AddNode(int node, tsxHANDLE object, const NodeScale& scale, const tsxhost::Placement& now,
                 bool visibleNow);
    // Adds the base-colour channel of glTF material `material`.
    void AddMaterial(int material, std::vector<tsxhost::MaterialKey> keys);

    bool UsesPointer() const { return usesPointer_; }
    // Adds the animation to the document when it has any channel.
    void Finish();

private:
    struct FramesHash {
        std::size_t operator()(const std::vector<int>& frames) const;
    };

    void AddPlacementChannels(int node, const std::vector<tsxhost::PlacementKey>& keys);
    void AddScaleChannel(int node, const std::vector<tsxhost::PlacementKey>& placement,
                         const std::vector<tsxhost::VisibilityKey>& visibility, const NodeScale& scale,
                         const TVec3f& sizeNow, bool visibleNow);
    void AddVisibilityChannel(int node, const std::vector<tsxhost::VisibilityKey>& keys);

    int TimesAccessor(); // for the frames in frames_
    int FloatAccessor(int section, const char* type, int components);
    int AddSampler(int input, int output, const char* interpolation);
    void AddChannel(int sampler, int node, const char* path);
    void AddPointerChannel(int sampler, const std::string& pointer);

    GltfDocument& document_;
    float framesPerSecond_;
    int timesSection_, vec3Section_, vec4Section_, flagSection_;
    nlohmann::json samplers_ = nlohmann::json::array();
    nlohmann::json channels_ = nlohmann::json::array();
    std::unordered_map<std::vector<int>, int, FramesHash> timesByFrames_;
    bool usesPointer_ = false;
    // Scratch space reused for every node.
    std::vector<int> frames_;
    std::vector<float> floats_;
    std::vector<float> times_;
    std::vector<std::uint8_t> flags_;
};

} // namespace edexport
