// MaterialTable — host materials as glTF materials, one per distinct look.
//
// A material whose keys never change its colour (or that has none) is
// shared by colour: every object of one colour uses one glTF material. A
// material whose colour animates gets a glTF material whose base colour the
// animation drives (STEP, through KHR_animation_pointer: the host changes a
// colour at once); particles whose colours change alike, at the same frames
// to the same colours, share it. The base colour written is the one the
// material shows first (its first key), so a player without the extension
// shows each life's start. The factor is the host colour decoded from sRGB;
// an alpha below 255 anywhere makes the material BLEND. The host paints
// plain colours, so the materials are non-metallic, fairly rough and
// double-sided (a particle plane shows from both sides).
#pragma once

#include "PlanBuilder.h"
#include "TsxHost.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace edexport {

class MaterialTable {
public:
    // `animation` false: keys are not exported and materials go by their present colour.
    MaterialTable(PlanBuilder& builder, bool animation) : builder_(builder), animation_(animation) {}

    // The host material's keys, fit for a timeline; none without animation.
    std::vector<tsxhost::MaterialKey> KeysOf(tsxMATERIAL material) const;
    static bool Animates(const std::vector<tsxhost::MaterialKey>& keys);

    // The glTF material of a host material; -1 for none.
    int MaterialOf(tsxMATERIAL material);
    // The shared material of one colour.
    int SharedByColour(const TColorRGBA& colour);

private:
    int Add(const TColorRGBA& colour, bool blend);
    int AddAnimated(const std::vector<tsxhost::MaterialKey>& keys);

    PlanBuilder& builder_;
    bool animation_;
    std::unordered_map<std::uint32_t, int> byColour_;
    std::map<std::vector<std::pair<int, std::uint32_t>>, int> byKeys_;
};

std::uint32_t PackedColour(const TColorRGBA& colour);

} // namespace edexport
