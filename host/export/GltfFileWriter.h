// GltfFileWriter — puts a finished GltfDocument into a file: a binary .glb
// (JSON chunk, then the buffer as the BIN chunk) or a text .gltf whose buffer
// is embedded as a base64 data URI, so that either form is one
// self-contained file.
//
// tinygltf's own writer is not used: it writes a "node" into every channel
// target (a KHR_animation_pointer channel must have none), copies the whole
// buffer once more and ignores write errors.
#pragma once

#include "AtomicFile.h"
#include "GltfDocument.h"

#include <functional>
#include <string>

namespace edexport {

// Receives the fraction of the buffer written so far.
using WriteProgress = std::function<void(double)>;

bool WriteGlb(const GltfDocument& document, AtomicFile& file, std::string& error,
              const WriteProgress& progress);
// Lends the document's JSON for a moment to write the buffer record last.
bool WriteGltfText(GltfDocument& document, AtomicFile& file, bool pretty, std::string& error,
                   const WriteProgress& progress);

} // namespace edexport
