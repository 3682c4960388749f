// MaterialTable — host materials as glTF materials.
//
// Materials without keys are shared by colour: every object of one colour
// uses one glTF material. A material with colour keys gets a glTF material
// of its own, whose base colour the animation drives. The base colour factor
// is the host colour (decoded from sRGB); an alpha below 255 makes the
// material BLEND. The host paints plain colours, so the materials are
// non-metallic, fairly rough and double-sided (a particle plane shows from
// both sides).
#pragma once

#include "AnimationBuilder.h"
#include "GltfDocument.h"
#include "TsxHost.h"

#include <cstdint>
#include <unordered_map>

namespace edexport {

class MaterialTable {
public:
    // `animation` null: keys are not exported and materials go by colour only.
    MaterialTable(GltfDocument& document, AnimationBuilder* animation)
        : document_(document), animation_(animation) {}

    // The glTF material of a host material; -1 for none.
    int MaterialOf(tsxMATERIAL material);

private:
    int AddMaterial(const TColorRGBA& colour, bool blend);

    GltfDocument& document_;
    AnimationBuilder* animation_;
    std::unordered_map<std::uint32_t, int> byColour_;
    std::unordered_map<tsxMATERIAL, int> byHandle_;
};

} // namespace edexport
