// MemoryBudget — how much more memory this process may take, so that work
// that would not fit is refused before it starts instead of ending in a
// failed allocation (or in the kernel killing the process, and maybe others
// with it).
//
// The memory free is the least of: three quarters of the system's available memory
// (MemAvailable in /proc/meminfo), the address space the process's limit
// (RLIMIT_AS) leaves beyond what it uses, the data its RLIMIT_DATA leaves,
// and the room its control group's memory limit leaves (cgroup v2
// memory.max less memory.current, or v1 memory.limit_in_bytes less
// memory.usage_in_bytes, for the group and every group above it).
//
// The sizes the estimates use are those of the host's own structures, as
// measured on this tree (tests/export/MemoryEstimateTest keeps them honest).
#pragma once

#include <cstdint>
#include <string>

namespace edexport {

std::uint64_t FreeMemoryBytes();

// What a host polyhedron with this geometry takes, one copy: its face
// records, their corners, its vertices, and the object itself.
std::uint64_t HostObjectBytes(std::uint64_t faces, std::uint64_t corners, std::uint64_t vertices);

// "11 GB", "3.2 GB", "850 MB", "12 KB" (units of 1024).
std::string ByteSizeText(std::uint64_t bytes);
// "1,000,000"
std::string CountText(std::uint64_t count);

} // namespace edexport
