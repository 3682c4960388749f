// Shared ground of the export tests: a fresh host scene and a scratch folder
// per test, small scenes built through the host's C interface, and readers
// for what the exporter wrote.
#pragma once

#include "GltfExport.h"
#include "TsxHost.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <string>
#include <vector>

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    std::vector<std::string> FolderEntries() const;
    // Exports with default options; fails the test on an error.
    void Export(const std::string& path, const ExportOptions& options = {});

    std::string folder_;
};

// A cube of edge 1 added to the scene, named `name`.
tsxPOLYHEDRON AddCube(const std::string& name);
tsxMATERIAL MaterialOfObject(tsxPOLYHEDRON object);

struct Pose {
    TVec3f location{};
    TVec3f rotation{};
    TVec3f size{1, 1, 1};
};
void KeyPlacement(tsxHANDLE object, int frame, const Pose& pose);
void KeyVisibility(tsxHANDLE object, int frame, bool visible);
void KeyColour(tsxMATERIAL material, int frame, TColorRGBA colour);

tinygltf::Model LoadModel(const std::string& path);
std::vector<float> FloatsOf(const tinygltf::Model& model, int accessor);
std::vector<unsigned> UintsOf(const tinygltf::Model& model, int accessor);

// The channel of the first animation that targets `node` along `path`, or
// the pointer channel with `pointer`; nullptr when there is none.
const tinygltf::AnimationChannel* ChannelOf(const tinygltf::Model& model, int node, const std::string& path);
const tinygltf::AnimationChannel* PointerChannel(const tinygltf::Model& model, const std::string& pointer);
const tinygltf::AnimationSampler& SamplerOf(const tinygltf::Model& model, const tinygltf::AnimationChannel& c);

// What a player shows at `time`: a node's translation, rotation or scale
// (its channel's value: before the first sample the first, STEP the last
// sample at or before the time, LINEAR the blend around it, exact at a
// sample; without a channel the node's own value or glTF's default), and
// whether the node is visible (KHR_node_visibility).
std::vector<float> NodeValueAt(const tinygltf::Model& model, int node, const std::string& path, float time);
bool NodeVisibleAt(const tinygltf::Model& model, int node, float time);
