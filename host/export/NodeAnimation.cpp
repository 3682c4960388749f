/*
 * Reads a node's placement and visibility keys from the host and writes its resting state and
 * channels into the plan. PlanNodeAnimation drives the rest: translation and rotation first, then
 * the visibility flag, then the scale, which merges both key lists and reads the resting
 * visibility set before it. Both lists must be in ascending frame order by then. A value that
 * stays the same over the keys becomes a resting value without a channel.
 */
#include "NodeAnimation.h"

#include "KeyOrder.h"
#include "KeyTurn.h"

#include <algorithm>

namespace edexport {

namespace {

bool SameVec(const TVec3f& a, const TVec3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameTurn(const float (&a)[4], const float (&b)[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// The node's placement keys for the plan: which of them turn, and the first
// one's turn, as the host gives them. Keys that must be put in order first
// (rare) are read with every turn and compared once in order.
std::vector<tsxhost::TurnKey> PlanKeys(tsxHANDLE object, KeyBlocks& blocks)
{
    std::vector<tsxhost::TurnKey> keys;
    if (NodeKeys block; blocks.Next(object, block)) {
        keys.resize(block.count);
        for (std::size_t i = 0; i < block.count; ++i) {
            tsxhost::TurnKey& key = keys[i];
            key.frame = block.frames[i];
            key.location = block.locations[i];
            std::copy(block.turns[i].begin(), block.turns[i].end(), key.turn);
            key.size = block.sizes[i];
            key.turns = block.turning[i] != 0;
        }
        return keys;
    }
    keys = tsxhost::TurnKeys(object, tsxhost::TurnsOf::FirstKey);
    // Frames must start at 0 or later and strictly rise: 0, 5, 5 also takes the slow path below.
    bool inOrder = keys.empty() || keys.front().frame >= 0;
    for (std::size_t i = 1; inOrder && i < keys.size(); ++i)
        inOrder = keys[i - 1].frame < keys[i].frame;
    if (inOrder)
        return keys;
    keys = tsxhost::TurnKeys(object);
    NormaliseKeys(keys);
    // Turn flags tell whether a key differs from the one before it, so they are worked out again
    // once neighbours may have changed.
    for (std::size_t i = 1; i < keys.size(); ++i)
        keys[i].turns = !SameTurn(keys[i].turn, keys[i - 1].turn);
    return keys;
}

// Needs at least one key; the caller sees to that.
void PlanPlacement(PlanBuilder& builder, int index, const std::vector<tsxhost::TurnKey>& keys)
{
    NodePlan& node = builder.Plan().nodes[std::size_t(index)];
    const tsxhost::TurnKey& first = keys.front();
    node.translation = ToGltfPoint(first.location);
    KeyTurns(&first, 1, &node.rotation);
    bool moves = false, turns = false;
    for (const tsxhost::TurnKey& key : keys) {
        moves = moves || !SameVec(key.location, first.location);
        turns = turns || key.turns;
    }
    // A node at rest keeps the first key's values set above and gets no times.
    if (!moves && !turns)
        return;
    std::vector<int> frames;
    frames.reserve(keys.size());
    for (const tsxhost::TurnKey& key : keys)
        frames.push_back(key.frame);
    // Both channels share these times, so each holds one value per key even if few of them change.
    node.placementTimes = builder.Times(frames);
    node.placementKeys = std::uint32_t(keys.size());
    builder.Plan().placementKeys += keys.size();
    if (moves)
        node.translationValues = builder.Keyed(AccessorKind::Vec3, keys.size(), index);
    if (turns)
        node.rotationValues = builder.Keyed(AccessorKind::Turns, keys.size(), index);
}

// The STEP scale: shown, the scale of the latest size; hidden, 0.
void PlanScale(PlanBuilder& builder, NodePlan& node, const std::vector<tsxhost::TurnKey>& placement,
               const std::vector<tsxhost::VisibilityKey>& visibility, const NodeScale& scale, const TVec3f& sizeNow)
{
    // Before its first key a state holds its first key's value, as players
    // clamp; a kind without keys holds the present value.
    TVec3f size = placement.empty() ? sizeNow : placement.front().size;
    // With visibility first keyed as hidden at frame 20 and placement at 0, the scale is 0 from
    // frame 0 on.
    bool visible = visibility.empty() ? node.visible : visibility.front().visible;
    std::vector<int> frames;
    std::vector<float> values;
    std::size_t p = 0, v = 0;
    // Starts true so that the first frame met writes a value even if nothing differs from the
    // state set above.
    bool changed = true;
    while (p < placement.size() || v < visibility.size()) {
        // Takes the earlier of the two next frames, or the other list's once one is used up:
        // placement 0, 10 and visibility 5, 10 visit 0, 5, 10.
        const int frame = p == placement.size()    ? visibility[v].frame
                          : v == visibility.size() ? placement[p].frame
                                                   : std::min(placement[p].frame, visibility[v].frame);
        if (p < placement.size() && placement[p].frame == frame) {
            changed = changed || !SameVec(size, placement[p].size);
            size = placement[p++].size;
        }
        if (v < visibility.size() && visibility[v].frame == frame) {
            changed = changed || visible != visibility[v].visible;
            visible = visibility[v++].visible;
        }
        if (!changed)
            continue; // most keys move a particle and leave its scale
        changed = false;
        const Float3 s = scale.For(size, visible);
        // A size that changes while hidden still scales to 0, so it adds no key.
        if (!values.empty() && std::equal(s.begin(), s.end(), values.end() - 3))
            continue;
        frames.push_back(frame);
        values.insert(values.end(), s.begin(), s.end());
    }
    if (values.empty())
        return;
    node.scale = {values[0], values[1], values[2]};
    if (frames.size() < 2)
        return;
    node.scaleTimes = builder.Times(frames);
    node.scaleValues = builder.Steps(AccessorKind::Vec3, values, frames.size());
}

void PlanVisibility(PlanBuilder& builder, NodePlan& node, const std::vector<tsxhost::VisibilityKey>& keys)
{
    node.visible = keys.front().visible;
    std::vector<int> frames;
    std::vector<std::uint8_t> flags;
    for (const tsxhost::VisibilityKey& key : keys) {
        const std::uint8_t flag = key.visible ? 1 : 0;
        // Runs collapse to their first key: 1, 1, 0, 0, 1 at frames 0, 3, 7, 9, 12 leaves frames
        // 0, 7, 12.
        if (!flags.empty() && flags.back() == flag)
            continue;
        frames.push_back(key.frame);
        flags.push_back(flag);
    }
    if (frames.size() < 2)
        return;
    node.visibilityTimes = builder.Times(frames);
    node.visibilityValues = builder.Steps(AccessorKind::Flags, flags, flags.size());
    builder.Plan().usesPointer = true;
}

} // namespace

void PlanNodeAnimation(PlanBuilder& builder, KeyBlocks& blocks, int index, tsxHANDLE object, const NodeScale& scale,
                       const tsxhost::Placement& now, bool visibleNow)
{
    const std::vector<tsxhost::TurnKey> placement = PlanKeys(object, blocks);
    std::vector<tsxhost::VisibilityKey> visibility = tsxhost::VisibilityKeys(object);
    NormaliseKeys(visibility);
    NodePlan& node = builder.Plan().nodes[std::size_t(index)];
    // Set before the planners run: PlanVisibility may replace it, and PlanScale falls back on it
    // when there are no visibility keys.
    node.visible = visibleNow;
    if (!placement.empty()) {
        builder.NoteFrames(placement.front().frame, placement.back().frame);
        PlanPlacement(builder, index, placement);
    } else {
        node.translation = ToGltfPoint(now.location);
        node.rotation = ToGltfRotation(now.rotation);
    }
    if (!visibility.empty()) {
        builder.NoteFrames(visibility.front().frame, visibility.back().frame);
        PlanVisibility(builder, node, visibility);
    }
    PlanScale(builder, node, placement, visibility, scale, now.size);
    // PlanScale leaves the scale alone when both lists are empty.
    if (placement.empty() && visibility.empty())
        node.scale = scale.For(now.size, node.visible);
    // A node that starts shown but is hidden later needs the extension too.
    node.visibilityExtension = !node.visible || node.visibilityTimes >= 0;
}

} // namespace edexport
