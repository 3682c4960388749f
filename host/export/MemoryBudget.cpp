#include "MemoryBudget.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include <sys/resource.h>

namespace edexport {

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// The host's sizes, measured with tsxGNodeCopy of meshes of triangles and
// quads on this tree: bytes per face record (with its slot and registry
// entry), per corner, per vertex, and per object (node, transform, its own
// material with its shaders).
constexpr std::uint64_t kBytesPerFace = 180;
constexpr std::uint64_t kBytesPerCorner = 18;
constexpr std::uint64_t kBytesPerVertex = 14;
constexpr std::uint64_t kBytesPerObject = 2200;

// "Name:   1234 kB" from a /proc file, in bytes.
std::optional<std::uint64_t> ProcKilobytes(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':') {
            std::istringstream fields(line.substr(name.size() + 1));
            std::uint64_t kilobytes = 0;
            if (fields >> kilobytes)
                return kilobytes * 1024;
        }
    return std::nullopt;
}

std::optional<std::uint64_t> FileNumber(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max")
        return std::nullopt;
    try {
        return std::stoull(word);
    } catch (...) {
        return std::nullopt;
    }
}

// What a limit leaves beyond what is used of it.
std::uint64_t Left(std::optional<std::uint64_t> limit, std::optional<std::uint64_t> used)
{
    if (!limit || *limit >= (std::uint64_t(1) << 62))
        return kUnlimited;
    const std::uint64_t taken = used.value_or(0);
    return *limit > taken ? *limit - taken : 0;
}

std::uint64_t RlimitLeft(int resource, const char* usedName)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    return Left(std::uint64_t(limit.rlim_cur), ProcKilobytes("/proc/self/status", usedName));
}

// The room the memory limits of the control group and of those above it
// leave, cgroup v2 or v1.
std::uint64_t CgroupLeft()
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    std::uint64_t left = kUnlimited;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string group = line.substr(second + 1);
        const bool v2 = controllers.empty();
        if (!v2 && controllers != "memory")
            continue;
        const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const char* maxFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const char* usedFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
        // Inside a container the group's path may not be under the mount:
        // its root is then the group itself.
        for (;;) {
            const std::string folder = root + (group == "/" ? "" : group);
            left = std::min(left, Left(FileNumber(folder + maxFile), FileNumber(folder + usedFile)));
            if (group.empty() || group == "/")
                break;
            group.resize(std::max<std::size_t>(group.find_last_of('/'), 1));
        }
    }
    return left;
}

// Of what the system says is available, a run counts on three quarters:
// the others on the machine grow while it runs, and the estimates are
// "about". A 15 GB run on a machine with 15 GB available was the kernel's
// to kill, not ours to start.
std::uint64_t SystemLeft()
{
    const std::optional<std::uint64_t> available = ProcKilobytes("/proc/meminfo", "MemAvailable");
    return available ? *available / 4 * 3 : kUnlimited;
}

} // namespace

std::uint64_t FreeMemoryBytes()
{
    std::uint64_t free = SystemLeft();
    free = std::min(free, RlimitLeft(RLIMIT_AS, "VmSize"));
    free = std::min(free, RlimitLeft(RLIMIT_DATA, "VmData"));
    free = std::min(free, CgroupLeft());
    return free;
}

std::uint64_t HostObjectBytes(std::uint64_t faces, std::uint64_t corners, std::uint64_t vertices)
{
    return faces * kBytesPerFace + corners * kBytesPerCorner + vertices * kBytesPerVertex + kBytesPerObject;
}

std::string ByteSizeText(std::uint64_t bytes)
{
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else
        std::snprintf(text, sizeof text, value < 9.95 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

std::string CountText(std::uint64_t count)
{
    std::string digits = std::to_string(count);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

} // namespace edexport
