// KeysDump — the host's keys as JSON, for the tests that hold an exported
// file against what the host recorded. For each object the exporter writes
// a node for (in the same order): its name, its placement keys as
// [frame, x, y, z, rx, ry, rz, sx, sy, sz] in host coordinates, its
// visibility keys as [frame, 0|1], and the number of material keys of its
// materials.
#pragma once

#include <string>

namespace edhost {

bool WriteKeysDump(const std::string& path, std::string& error);

} // namespace edhost
