// MaterialState — everything the material editor can change in a material:
// its colour with alpha and its four shader slots, taken whole so that an
// edit can be undone by putting the state back.
#pragma once

#include "TsxHost.h"

#include <array>

namespace edgui {

struct MaterialState {
    TColorRGBA color{};
    std::array<tsxhost::ShaderSpec, 4> shaders; // slots 1 to 4
};

// The state of a live material; the empty state for anything else.
MaterialState CaptureMaterial(tsxMATERIAL material);
// Puts `state` into the material, colour and shaders as they were (a
// colour shader's value stays what it was even where it differs from the
// colour). False when the material is gone.
bool ApplyMaterial(tsxMATERIAL material, const MaterialState& state);

bool SameMaterial(const MaterialState& a, const MaterialState& b);
bool SameShader(const tsxhost::ShaderSpec& a, const tsxhost::ShaderSpec& b);

} // namespace edgui
