/*
 * Reduces animated colours to a limited set and turns each object's colour keys into child nodes
 * shown in turn. The ColourBands constructor picks a grid, and Band puts each key colour on it
 * before the material is looked up. PlanBandChildren then merges the keys of the slots into one
 * timeline of material lists and makes one child per distinct list, with scale keys that leave one
 * child visible at a time.
 */
#include "ColourBands.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace edexport {

namespace {

constexpr int kLevels[] = {256, 32, 16, 8, 6, 4, 3, 2};

// With 6 levels the step is 51, so 100 lies at 1.96 steps, rounds to 2 and becomes 102. 0 and 255
// stay as they are on every grid.
std::uint8_t OnGrid(std::uint8_t value, int levels)
{
    if (levels >= 256)
        return value;
    const double step = 255.0 / (levels - 1);
    return std::uint8_t(std::lround(std::round(value / step) * step));
}

TColorRGBA Quantised(const TColorRGBA& c, int levels)
{
    return {OnGrid(c.red, levels), OnGrid(c.green, levels), OnGrid(c.blue, levels), OnGrid(c.alpha, levels)};
}

} // namespace

ColourBands::ColourBands(const std::vector<TColorRGBA>& colours)
{
    // Goes from fine to coarse. The last entry ends the search at the latest: 2 levels in four
    // channels give at most 16 colours.
    for (int levels : kLevels) {
        levels_ = levels;
        std::set<std::uint32_t> distinct;
        for (const TColorRGBA& c : colours)
            distinct.insert(PackedColour(Quantised(c, levels)));
        if (distinct.size() <= std::size_t(kMaxBands))
            return;
    }
}

TColorRGBA ColourBands::Band(const TColorRGBA& colour) const
{
    return Quantised(colour, levels_);
}

void PlanBandChildren(PlanBuilder& builder, MeshTable& meshes, MaterialTable& materials, const ColourBands& bands,
                      int geometry, const std::vector<BandedSlot>& slots, NodePlan& parent,
                      std::vector<NodePlan>& children, int firstIndex)
{
    // Every key of an animated slot, as the shared material of its band.
    std::vector<std::vector<int>> keyMaterial(slots.size());
    std::vector<int> frames;
    for (std::size_t s = 0; s < slots.size(); ++s)
        for (const tsxhost::MaterialKey& key : slots[s].keys) {
            keyMaterial[s].push_back(materials.SharedByColour(bands.Band(key.color)));
            frames.push_back(key.frame);
        }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());

    // The materials in force from each frame on, where they change.
    std::vector<int> changeFrames;
    std::vector<std::vector<int>> states;
    std::vector<std::size_t> cursor(slots.size(), 0);
    for (int frame : frames) {
        std::vector<int> state;
        for (std::size_t s = 0; s < slots.size(); ++s) {
            if (slots[s].keys.empty()) {
                state.push_back(slots[s].material);
                continue;
            }
            std::size_t& at = cursor[s];
            // Needs each slot's keys in ascending frame order. With keys at 0, 10 and 20, frame 15
            // stops at the key of 10; of several keys on one frame the last wins. Before its first
            // key a slot already has that key's material.
            while (at + 1 < slots[s].keys.size() && slots[s].keys[at + 1].frame <= frame)
                ++at;
            state.push_back(keyMaterial[s][at]);
        }
        // Different keys can fall into the same band, which leaves nothing to change at this
        // frame.
        if (!states.empty() && states.back() == state)
            continue;
        changeFrames.push_back(frame);
        states.push_back(std::move(state));
    }

    std::vector<std::vector<int>> distinct;
    for (const std::vector<int>& state : states)
        if (std::find(distinct.begin(), distinct.end(), state) == distinct.end())
            distinct.push_back(state);
    parent.firstChild = firstIndex;
    parent.childCount = int(distinct.size());
    for (const std::vector<int>& look : distinct) {
        NodePlan child;
        child.mesh = meshes.MeshFor(geometry, look);
        std::vector<int> shownFrames;
        std::vector<float> scales;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const float shown = states[i] == look ? 1.0f : 0.0f;
            // Only a change gets a key: shown in states 0 and 1 and hidden in 2 gives two keys,
            // not three.
            if (!scales.empty() && scales.back() == shown)
                continue;
            shownFrames.push_back(changeFrames[i]);
            scales.insert(scales.end(), {shown, shown, shown});
        }
        // The resting scale is that of the first state; a child that never changes gets no
        // channel.
        child.scale = {scales[0], scales[1], scales[2]};
        if (shownFrames.size() > 1) {
            child.scaleTimes = builder.Times(shownFrames);
            child.scaleValues = builder.Steps(AccessorKind::Vec3, scales, shownFrames.size());
        }
        children.push_back(child);
    }
}

} // namespace edexport
