// SurfacePlanner — a metaball group in the file as its merged surface, one
// mesh per frame of the recording.
//
// The group's node (named after it, at the origin: the surfaces are in
// world coordinates) gets one child per frame whose surface is not empty,
// each drawing that frame's surface in the group's own material and shown
// for its one frame only: STEP scale keys (1 at its frame, 0 before and
// after, so every player hides it) and the same through KHR_node_visibility.
// The child of the first frame is the one shown by a player that does not
// animate; the last frame's stays shown after the end. A group without keys
// (or an export without animation) is one surface, as it stands, on the
// group's node itself. See SurfaceFrames for how a frame's primitives are
// found.
#pragma once

#include "MaterialTable.h"
#include "PlanBuilder.h"

#include <functional>
#include <vector>

namespace edexport {

// Plans node `index` for `group` and appends its children to `children`,
// numbered from `firstIndex`. `progress` gets the fraction of its frames done.
void PlanSurfaces(PlanBuilder& builder, MaterialTable& materials, int index, tsxMETABALL group,
                  std::vector<NodePlan>& children, int firstIndex, const std::function<void(double)>& progress);

} // namespace edexport
