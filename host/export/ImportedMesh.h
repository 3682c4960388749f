// ImportedMesh — geometry read from a file, in the host's z-up frame, ready
// to become one host polyhedron.
#pragma once

#include "TsxApi43.h"

#include <vector>

namespace edexport {

struct ImportedMesh {
    struct Corner {
        int vertex = 0;
        int uv = 0;
    };
    std::vector<TVec3f> vertices;
    std::vector<tsxUV> uvs;
    std::vector<std::vector<Corner>> faces; // corners counter-clockwise seen from outside

    // The index of a (0, 0) texture coordinate for corners that have none.
    int DefaultUv()
    {
        if (defaultUv_ < 0) {
            defaultUv_ = int(uvs.size());
            uvs.push_back({0.0f, 0.0f});
        }
        return defaultUv_;
    }

private:
    int defaultUv_ = -1;
};

} // namespace edexport
