// ModuleResources — the resources a plug-in module carries: its resource
// tree lives in the module file's section ".tsxrsrc" (docs/resources.md).
#pragma once

#include "ResourceDirectory.h"

#include <optional>
#include <string>

namespace edhost {

inline constexpr char ResourceSectionName[] = ".tsxrsrc";

std::optional<ResourceDirectory> ReadModuleResources(const std::string& modulePath, std::string* error);

} // namespace edhost
