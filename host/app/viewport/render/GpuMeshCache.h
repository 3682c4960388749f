// GpuMeshCache.h — the GPU copies of the library's meshes, by mesh id. A
// mesh goes up as its triangle corners in draw order (position and normal,
// two texels each) in buffer textures, which the vertex shader reads by
// vertex number; a mesh larger than one buffer texture may hold is split
// into pages of whole triangles. A smooth mesh (a metaball surface, made
// afresh every frame) goes up as its shared vertices, as they are, and its
// indices instead, for the surface program's indexed draw: a quarter of the
// bytes and a shader run per vertex rather than per corner, into buffers
// that keep their storage from frame to frame.
#pragma once

#include "GlApi.h"
#include "TriangleMesh.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct CornerPage {
    GLuint buffer = 0;
    GLuint texture = 0;
    std::uint32_t firstCorner = 0; // index into TriangleMesh::indices
    std::uint32_t cornerCount = 0; // a multiple of three
    // An indexed page: `buffer` holds the mesh's `vertexCount` vertices as
    // they are (no texture), and corner n is vertex indices[n], from the
    // element buffer `elements`.
    GLuint elements = 0;
    std::uint32_t vertexCount = 0;
    std::size_t vertexBytes = 0; // the storage each buffer has, kept while it suffices
    std::size_t elementBytes = 0;
    bool Indexed() const { return elements != 0; }
};

class GpuMeshCache {
public:
    // `maxTexels`: the context's GL_MAX_TEXTURE_BUFFER_SIZE.
    void SetTexelLimit(std::int64_t maxTexels);
    // Uploads the mesh on first use, and again when its revision changed.
    const std::vector<CornerPage>& PagesOf(const TriangleMesh& mesh);
    // Frees meshes not used for as long as the library keeps idle meshes.
    void EndFrame();
    // Needs the owning context current.
    void Release();

private:
    struct Entry {
        std::vector<CornerPage> pages;
        std::uint64_t lastUsedFrame = 0;
        std::uint64_t revision = 0;
    };
    std::vector<CornerPage> Upload(const TriangleMesh& mesh, std::vector<CornerPage> reuse);
    CornerPage UploadIndexed(const TriangleMesh& mesh, std::vector<CornerPage>& reuse);
    static void Free(std::vector<CornerPage>& pages);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint32_t cornersPerPage_ = 3;
    std::vector<std::array<float, 4>> texels_; // the corners of one page on their way up
    std::vector<std::byte> staging_;           // where a buffer that cannot be mapped is filled
    std::uint64_t frame_ = 0;
};
