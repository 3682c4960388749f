// GltfModelLoad — reads a .gltf or .glb file with tinygltf, geometry only:
// images are accepted and skipped.
//
// tinygltf 2.7 refuses any animation channel without a target node, which is
// what a KHR_animation_pointer channel is (this exporter writes them). The
// JSON is therefore looked at first: without `animations` the animations are
// dropped; with it, such channels get node -1, so they load with their
// pointer in the target's extensions.
//
// What the file may make the reader do is bounded:
// - the file itself is read as ReadMeshFile reads it (a regular file, no
//   more than the memory free allows);
// - its JSON may nest at most kMaxGltfJsonDepth levels of [ ] and { } (the
//   parsers walk nested values by recursion);
// - a buffer in a file of its own is read only from the glTF file's folder
//   or a folder below it, by a relative path without "..", and only when it
//   is a regular file (links followed, as for the file itself); never from
//   the working folder, as tinygltf would otherwise try.
#pragma once

#include "MemoryBudget.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <string>

namespace edexport {

inline constexpr int kMaxGltfJsonDepth = 64;
// Bytes of memory per byte of a glTF file that reading it takes, besides
// its JSON: the file, the glb rebuilt, tinygltf's copy of its buffers.
inline constexpr std::uint64_t kGltfFileExpansion = 4;

// False with the reason in `error` when the file cannot be parsed. The format
// follows the file's content (a .glb starts with "glTF"). `freeBytes`
// bounds what reading it may take.
bool LoadGltfModel(const std::string& path, tinygltf::Model& model, std::string& error, bool animations = false,
                   std::uint64_t freeBytes = FreeMemoryBytes());

// The same for the bytes of a file that lies in `folder` (for buffers).
bool LoadGltfModelFromBytes(std::string bytes, const std::string& folder, tinygltf::Model& model, std::string& error,
                            bool animations, std::uint64_t freeBytes);

} // namespace edexport
