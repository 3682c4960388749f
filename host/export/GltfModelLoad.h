// GltfModelLoad — reads a .gltf or .glb file with tinygltf, geometry only:
// images are accepted and skipped.
//
// tinygltf 2.7 refuses any animation channel without a target node, which is
// what a KHR_animation_pointer channel is (this exporter writes them). The
// JSON is therefore looked at first: without `animations` the animations are
// dropped; with it, such channels get node -1, so they load with their
// pointer in the target's extensions.
#pragma once

#include <tiny_gltf.h>

#include <string>

namespace edexport {

// False with the reason in `error` when the file cannot be parsed. The format
// follows the file's content (a .glb starts with "glTF").
bool LoadGltfModel(const std::string& path, tinygltf::Model& model, std::string& error, bool animations = false);

} // namespace edexport
