// BitmapFile — a device-independent bitmap as a .bmp file: the 14-byte file
// header in front of the bitmap's own header, colour table and pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

// The file's bytes, or nothing when `dib` does not start with a usable
// bitmap header.
std::optional<std::vector<uint8_t>> BitmapFileBytes(const std::vector<uint8_t>& dib);

// Writes the file whole or not at all: a temporary file beside `path`,
// renamed over it once complete.
bool WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& dib, std::string* error);

} // namespace edhost
