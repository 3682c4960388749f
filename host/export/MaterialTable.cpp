/*
 * Turns host materials into entries of the glTF materials array and hands back their indices. Two
 * caches decide the sharing: by host handle for materials with keys, by packed colour for the
 * rest. A keyed material also passes its keys to the animation builder under its new index.
 */
#include "MaterialTable.h"

#include "ColourSpace.h"

#include <algorithm>

namespace edexport {

namespace {

// Alpha is part of the key, so equal colours of different opacity stay apart: 255, 128, 0, 255
// packs to 0xFF8000FF.
std::uint32_t Packed(const TColorRGBA& c)
{
    return std::uint32_t(c.red) << 24 | std::uint32_t(c.green) << 16 | std::uint32_t(c.blue) << 8 | c.alpha;
}

} // namespace

int MaterialTable::MaterialOf(tsxMATERIAL material)
{
    if (material == 0 || tsxhost::KindOf(material) != tsxhost::Kind::Material)
        return -1;
    const auto own = byHandle_.find(material);
    if (own != byHandle_.end())
        return own->second;
    const TColorRGBA colour = tsxhost::ColorOf(material);
    std::vector<tsxhost::MaterialKey> keys;
    if (animation_)
        keys = tsxhost::MaterialKeys(material);
    if (keys.empty()) {
        const auto found = byColour_.find(Packed(colour));
        if (found != byColour_.end())
            return found->second;
        const int index = AddMaterial(colour, colour.alpha < 255);
        byColour_.emplace(Packed(colour), index);
        return index;
    }
    // alphaMode holds for the whole timeline, so one translucent key makes the material BLEND even
    // when its resting alpha is 255.
    const bool blend = colour.alpha < 255 || std::any_of(keys.begin(), keys.end(), [](const auto& k) {
                           return k.color.alpha < 255;
                       });
    const int index = AddMaterial(colour, blend);
    // animation_ is not null here, because keys are fetched only when it is set.
    animation_->AddMaterial(index, std::move(keys));
    byHandle_.emplace(material, index);
    return index;
}

int MaterialTable::AddMaterial(const TColorRGBA& colour, bool blend)
{
    const Float4 factor = BaseColorFactor(colour);
    nlohmann::json material = {
        {"pbrMetallicRoughness",
         {{"baseColorFactor", {factor[0], factor[1], factor[2], factor[3]}},
          {"metallicFactor", 0.0},
          {"roughnessFactor", 0.6}}},
        {"doubleSided", true},
    };
    if (blend)
        material["alphaMode"] = "BLEND";
    return document_.Append("materials", std::move(material));
}

} // namespace edexport
