/*
 * Reads the resource section from the module's file and wraps its bytes in a ResourceDirectory,
 * passing a read error on.
 */
#include "ModuleResources.h"

#include "ElfSections.h"

namespace edhost {

std::optional<ResourceDirectory> ReadModuleResources(const std::string& modulePath, std::string* error)
{
    std::optional<std::vector<uint8_t>> tree = ReadElfSection(modulePath, ResourceSectionName, error);
    if (!tree)
        return std::nullopt;
    return ResourceDirectory(std::move(*tree));
}

} // namespace edhost
