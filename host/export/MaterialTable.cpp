/*
 * Turns host materials into entries of the builder's plan and returns their indices. MaterialOf
 * reads the keys once and takes one of two paths: a single colour goes to SharedByColour, changing
 * colours to AddAnimated. Each path looks in its own map first and calls Add only for a look not
 * met before.
 */
#include "MaterialTable.h"

#include "ColourSpace.h"
#include "KeyOrder.h"

#include <algorithm>

namespace edexport {

// Red is the top byte and alpha the lowest: 255, 128, 0, 255 gives 0xFF8000FF. Each channel is
// widened before its shift so that red cannot reach a sign bit.
std::uint32_t PackedColour(const TColorRGBA& c)
{
    return std::uint32_t(c.red) << 24 | std::uint32_t(c.green) << 16 | std::uint32_t(c.blue) << 8 | c.alpha;
}

std::vector<tsxhost::MaterialKey> MaterialTable::KeysOf(tsxMATERIAL material) const
{
    if (!animation_)
        return {};
    std::vector<tsxhost::MaterialKey> keys = tsxhost::MaterialKeys(material);
    NormaliseKeys(keys);
    return keys;
}

bool MaterialTable::Animates(const std::vector<tsxhost::MaterialKey>& keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [&](const auto& k) { return PackedColour(k.color) != PackedColour(keys.front().color); });
}

int MaterialTable::MaterialOf(tsxMATERIAL material)
{
    if (material == 0 || tsxhost::KindOf(material) != tsxhost::Kind::Material)
        return -1;
    // Normalised keys are sorted, so the front and back ones give the whole frame range noted
    // below.
    const std::vector<tsxhost::MaterialKey> keys = KeysOf(material);
    if (!keys.empty())
        builder_.NoteFrames(keys.front().frame, keys.back().frame);
    if (Animates(keys))
        return AddAnimated(keys);
    // The keys hold one colour: a player shows that one throughout.
    return SharedByColour(keys.empty() ? tsxhost::ColorOf(material) : keys.front().color);
}

int MaterialTable::SharedByColour(const TColorRGBA& colour)
{
    const auto found = byColour_.find(PackedColour(colour));
    if (found != byColour_.end())
        return found->second;
    const int index = Add(colour, colour.alpha < 255);
    byColour_.emplace(PackedColour(colour), index);
    return index;
}

int MaterialTable::AddAnimated(const std::vector<tsxhost::MaterialKey>& keys)
{
    // Frames belong to the lookup key as well as colours: red at 0 and blue at 10 does not match
    // red at 5 and blue at 15.
    std::vector<std::pair<int, std::uint32_t>> look;
    look.reserve(keys.size());
    for (const tsxhost::MaterialKey& key : keys)
        look.emplace_back(key.frame, PackedColour(key.color));
    const auto found = byKeys_.find(look);
    if (found != byKeys_.end())
        return found->second;

    const bool blend = std::any_of(keys.begin(), keys.end(), [](const auto& k) { return k.color.alpha < 255; });
    const int index = Add(keys.front().color, blend);
    std::vector<int> frames;
    std::vector<float> colours;
    for (const tsxhost::MaterialKey& key : keys) {
        frames.push_back(key.frame);
        const Float4 factor = BaseColorFactor(key.color);
        colours.insert(colours.end(), factor.begin(), factor.end());
    }
    // Taken after Add, whose push_back may move the plan's materials.
    MaterialPlan& material = builder_.Plan().materials[std::size_t(index)];
    material.times = builder_.Times(frames);
    material.colours = builder_.Steps(AccessorKind::Colours, colours, keys.size());
    builder_.Plan().usesPointer = true;
    byKeys_.emplace(std::move(look), index);
    return index;
}

int MaterialTable::Add(const TColorRGBA& colour, bool blend)
{
    MaterialPlan material;
    material.colour = BaseColorFactor(colour);
    material.blend = blend;
    builder_.Plan().materials.push_back(material);
    return int(builder_.Plan().materials.size()) - 1;
}

} // namespace edexport
