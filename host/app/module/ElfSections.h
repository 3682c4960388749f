// ElfSections — reads one section of an ELF file by its name, through the
// file's section headers, without loading the file. Both classes (32-bit
// and 64-bit), little-endian only: the host loads modules of its own kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

// The bytes of section `name`, or nothing with `error` saying why (not an
// ELF file, damaged headers, no such section).
std::optional<std::vector<uint8_t>> ReadElfSection(const std::string& path, const std::string& name,
                                                   std::string* error);

} // namespace edhost
