// PlayerSampling.h — a recording's animated values as a glTF player reads
// them at a time, for the tests that compare a file with the host's keys.
#pragma once

#include "HeadlessTestSupport.h"

#include <string>
#include <vector>

inline constexpr float kSampleClose = 1e-5f;

// A sampler's value at `time`, as a player computes it: before the first
// sample the first, STEP the last sample at or before it, LINEAR the blend
// of the two around it (float outputs only).
inline std::vector<float> SampleAt(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler, float time)
{
    const std::vector<float> times = AccessorValues(model, sampler.input);
    const std::vector<float> values = AccessorValues(model, sampler.output);
    const std::size_t n = values.size() / times.size();
    std::size_t at = 0;
    while (at + 1 < times.size() && times[at + 1] <= time + kSampleClose)
        ++at;
    std::vector<float> value(values.begin() + std::ptrdiff_t(at * n), values.begin() + std::ptrdiff_t((at + 1) * n));
    if (sampler.interpolation != "STEP" && at + 1 < times.size() && time > times[at] + kSampleClose) {
        const float t = (time - times[at]) / (times[at + 1] - times[at]);
        for (std::size_t c = 0; c < n; ++c)
            value[c] += t * (values[(at + 1) * n + c] - value[c]);
    }
    return value;
}

// The node's value along `path` at `time`: its channel's, else its own
// (glTF's default where it has none).
inline std::vector<float> NodeValueAt(const tinygltf::Model& model, std::size_t node, const std::string& path, float time)
{
    const tinygltf::Animation& animation = model.animations.at(0);
    const int sampler = SamplerFor(animation, int(node), path);
    if (sampler >= 0)
        return SampleAt(model, animation.samplers.at(std::size_t(sampler)), time);
    const std::vector<double>& own = path == "translation" ? model.nodes[node].translation : model.nodes[node].scale;
    if (own.empty())
        return path == "translation" ? std::vector<float>{0, 0, 0} : std::vector<float>{1, 1, 1};
    return {float(own[0]), float(own[1]), float(own[2])};
}

inline bool VisibleAt(const tinygltf::Model& model, std::size_t node, float time)
{
    const tinygltf::Animation& animation = model.animations.at(0);
    const int sampler =
        PointerSamplerFor(animation, "/nodes/" + std::to_string(node) + "/extensions/KHR_node_visibility/visible");
    if (sampler >= 0)
        return SampleAt(model, animation.samplers.at(std::size_t(sampler)), time).at(0) == 1;
    const auto extension = model.nodes[node].extensions.find("KHR_node_visibility");
    return extension == model.nodes[node].extensions.end() || extension->second.Get("visible").Get<bool>();
}

