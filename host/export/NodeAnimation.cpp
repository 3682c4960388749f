#include "NodeAnimation.h"

#include "KeyOrder.h"
#include "KeyTurn.h"

#include <algorithm>

namespace edexport {

namespace {

bool SameVec(const TVec3f& a, const TVec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameTurn(const float (&a)[3][3], const float (&b)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(a[i][j] == b[i][j]))
                return false;
    return true;
}

void PlanPlacement(PlanBuilder& builder, int index, const std::vector<tsxhost::KeyedPlacement>& keys)
{
    NodePlan& node = builder.Plan().nodes[std::size_t(index)];
    const tsxhost::KeyedPlacement& first = keys.front();
    node.translation = ToGltfPoint(first.location);
    KeyTurns(&first, 1, &node.rotation);
    bool moves = false, turns = false;
    for (const tsxhost::KeyedPlacement& key : keys) {
        moves = moves || !SameVec(key.location, first.location);
        turns = turns || !SameTurn(key.rotation, first.rotation);
    }
    if (!moves && !turns)
        return;
    std::vector<int> frames;
    frames.reserve(keys.size());
    for (const tsxhost::KeyedPlacement& key : keys)
        frames.push_back(key.frame);
    node.placementTimes = builder.Times(frames);
    node.placementKeys = std::uint32_t(keys.size());
    builder.Plan().placementKeys += keys.size();
    if (moves)
        node.translationValues = builder.Keyed(AccessorKind::Vec3, keys.size(), index);
    if (turns)
        node.rotationValues = builder.Keyed(AccessorKind::Turns, keys.size(), index);
}

// The STEP scale: shown, the scale of the latest size; hidden, 0.
void PlanScale(PlanBuilder& builder, NodePlan& node, const std::vector<tsxhost::KeyedPlacement>& placement,
               const std::vector<tsxhost::VisibilityKey>& visibility, const NodeScale& scale, const TVec3f& sizeNow)
{
    // Before its first key a state holds its first key's value, as players
    // clamp; a kind without keys holds the present value.
    TVec3f size = placement.empty() ? sizeNow : placement.front().size;
    bool visible = visibility.empty() ? node.visible : visibility.front().visible;
    std::vector<int> frames;
    std::vector<float> values;
    std::size_t p = 0, v = 0;
    bool changed = true;
    while (p < placement.size() || v < visibility.size()) {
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

void PlanNodeAnimation(PlanBuilder& builder, int index, tsxHANDLE object, const NodeScale& scale,
                       const tsxhost::Placement& now, bool visibleNow)
{
    std::vector<tsxhost::KeyedPlacement> placement = tsxhost::KeyedPlacements(object);
    std::vector<tsxhost::VisibilityKey> visibility = tsxhost::VisibilityKeys(object);
    NormaliseKeys(placement);
    NormaliseKeys(visibility);
    NodePlan& node = builder.Plan().nodes[std::size_t(index)];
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
    if (placement.empty() && visibility.empty())
        node.scale = scale.For(now.size, node.visible);
    node.visibilityExtension = !node.visible || node.visibilityTimes >= 0;
}

} // namespace edexport
