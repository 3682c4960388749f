// DocumentJson — the glTF JSON of an ExportPlan, written piece by piece.
//
// Members come in this order: asset (with the recording's frame rate and
// frame range in extras.emberdrift), extensionsUsed, buffers, bufferViews,
// accessors, materials, meshes, nodes, scenes, scene, animations. The
// buffer comes early so that the .bin a .gltf names is found in its first
// bytes. Values at their glTF defaults are left out.
#pragma once

#include "ExportPlan.h"
#include "JsonWriter.h"

#include <string>

namespace edexport {

// `binaryUri`: the .bin file a .gltf names; empty for a .glb's own chunk.
void WriteDocumentJson(JsonWriter& json, const ExportPlan& plan, const std::string& binaryUri);

// The frame rate as written: a whole number when it is one.
Json FrameRateValue(float framesPerSecond);

} // namespace edexport
