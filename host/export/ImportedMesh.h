// ImportedMesh — geometry read from a file, in the host's z-up frame, ready
// to become one host polyhedron: its faces' corners side by side, and for
// each face its look (a colour of the file's materials, or the host's
// default material).
#pragma once

#include "TsxApi43.h"

#include <cstdint>
#include <vector>

namespace edexport {

struct ImportedMesh {
    struct Corner {
        int vertex = 0;
        int uv = 0;
    };
    // A face without a look of its own has the host's default material.
    static constexpr int kDefaultLook = -1;

    std::vector<TVec3f> vertices;
    std::vector<tsxUV> uvs;
    std::vector<Corner> corners;         // every face's corners, counter-clockwise seen from outside
    std::vector<std::uint32_t> faceEnds; // face f has corners [faceEnds[f - 1], faceEnds[f])
    std::vector<int> faceLooks;          // per face: an index into `looks`, or kDefaultLook
    std::vector<TColorRGBA> looks;       // the distinct colours the faces have

    std::size_t FaceCount() const { return faceEnds.size(); }
    std::size_t FaceStart(std::size_t face) const { return face == 0 ? 0 : faceEnds[face - 1]; }
    std::size_t FaceSize(std::size_t face) const { return faceEnds[face] - FaceStart(face); }

    // Ends the face whose corners were added since the last one.
    void EndFace(int look = kDefaultLook)
    {
        faceEnds.push_back(std::uint32_t(corners.size()));
        faceLooks.push_back(look);
    }

    // The index of a (0, 0) texture coordinate for corners that have none.
    int DefaultUv()
    {
        if (defaultUv_ < 0) {
            defaultUv_ = int(uvs.size());
            uvs.push_back({0.0f, 0.0f});
        }
        return defaultUv_;
    }

    // Bytes it holds now.
    std::size_t Bytes() const
    {
        return vertices.capacity() * sizeof(TVec3f) + uvs.capacity() * sizeof(tsxUV) +
               corners.capacity() * sizeof(Corner) + faceEnds.capacity() * sizeof(std::uint32_t) +
               faceLooks.capacity() * sizeof(int) + looks.capacity() * sizeof(TColorRGBA);
    }

    // Bytes a mesh of this size holds, its arrays grown as they grow.
    static std::uint64_t BytesFor(std::uint64_t faces, std::uint64_t corners, std::uint64_t vertices)
    {
        return 2 * (vertices * (sizeof(TVec3f) + sizeof(tsxUV)) + corners * sizeof(Corner) +
                    faces * (sizeof(std::uint32_t) + sizeof(int)));
    }

private:
    int defaultUv_ = -1;
};

} // namespace edexport
