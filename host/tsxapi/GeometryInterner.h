// GeometryInterner.h — one number per distinct local mesh, so that the
// exporter can share a mesh among the thousands of identical particles.
#pragma once

#include "TsxHost.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tsxhost::internal {

class GeometryInterner {
public:
    std::uint64_t Intern(const WorldMesh& mesh);
    void Clear();

private:
    std::unordered_map<std::uint64_t, std::vector<std::pair<WorldMesh, std::uint64_t>>> buckets_;
    std::uint64_t next_ = 1;
};

} // namespace tsxhost::internal
