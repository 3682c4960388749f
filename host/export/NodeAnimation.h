// NodeAnimation — a node's keys planned as glTF channels.
//
//  - placement keys: translation and rotation channels (LINEAR), each only
//    when its value ever changes, sampled at every key: a player then
//    matches the host at every keyed frame and moves smoothly in between
//    at its own display rate; a jump between two lives happens while hidden.
//  - placement and visibility keys together: one STEP scale channel, the
//    node's scale while shown and 0 while hidden (so every player hides
//    it), keyed only where that value changes;
//  - visibility keys: also the node's KHR_node_visibility "visible" flag,
//    animated (STEP) through KHR_animation_pointer where it changes.
// The node's own translation, rotation, scale and visibility are those of
// its first keys (where it has none of a kind, its present state), so a
// player that does not animate shows the recording's first frame, and a
// particle that is never born is a hidden node without channels.
#pragma once

#include "KeyBlocks.h"
#include "NodeScale.h"
#include "PlanBuilder.h"
#include "TsxHost.h"

namespace edexport {

// `blocks`: the placement keys of the nodes planned, in the order they are.
void PlanNodeAnimation(PlanBuilder& builder, KeyBlocks& blocks, int node, tsxHANDLE object, const NodeScale& scale,
                       const tsxhost::Placement& now, bool visibleNow);

} // namespace edexport
