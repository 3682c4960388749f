// ScenePlanner — the host scene planned as a glTF file (see ExportPlan):
// one node per exported object in creation order, its mesh, its materials,
// and, when asked for, the channels of its keys and its materials' keys.
#pragma once

#include "ExportPlan.h"
#include "GltfExport.h"

#include <functional>

namespace edexport {

// Reads the scene and its keys; `progress` gets the fraction of the
// objects planned.
ExportPlan PlanExport(const ExportOptions& options, float framesPerSecond, const std::function<void(double)>& progress);

} // namespace edexport
