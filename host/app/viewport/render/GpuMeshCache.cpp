#include "GpuMeshCache.h"

#include "MeshLibrary.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kTexelsPerCorner = 2;

// Corners [first, first + count) of the mesh as RGBA32F texels, into
// `texels` (its storage kept: a metaball surface goes up every frame).
void CornerTexels(const TriangleMesh& mesh, std::uint32_t first, std::uint32_t count,
                  std::vector<std::array<float, 4>>& texels)
{
    texels.resize(static_cast<std::size_t>(count) * kTexelsPerCorner);
    std::array<float, 4>* at = texels.data();
    for (std::uint32_t i = first; i < first + count; ++i) {
        const MeshVertex& v = mesh.vertices[mesh.indices[i]];
        *at++ = {v.position.x, v.position.y, v.position.z, 0.0f};
        *at++ = {v.normal.x, v.normal.y, v.normal.z, 0.0f};
    }
}

} // namespace

void GpuMeshCache::SetTexelLimit(std::int64_t maxTexels)
{
    const std::int64_t corners = std::max<std::int64_t>(maxTexels / kTexelsPerCorner, 3);
    cornersPerPage_ = static_cast<std::uint32_t>(std::min<std::int64_t>(corners - corners % 3, 3 * (1 << 24)));
}

// Pages of `reuse` keep their buffer and texture and take the new data.
std::vector<CornerPage> GpuMeshCache::Upload(const TriangleMesh& mesh, std::vector<CornerPage> reuse)
{
    std::vector<CornerPage> pages;
    const auto total = static_cast<std::uint32_t>(mesh.indices.size());
    for (std::uint32_t first = 0; first < total; first += cornersPerPage_) {
        CornerPage page;
        const std::size_t index = pages.size();
        if (index < reuse.size()) {
            page = reuse[index];
            reuse[index] = {};
        }
        page.firstCorner = first;
        page.cornerCount = std::min(cornersPerPage_, total - first);
        CornerTexels(mesh, first, page.cornerCount, texels_);
        const bool fresh = page.buffer == 0;
        if (fresh)
            glGenBuffers(1, &page.buffer);
        glBindBuffer(GL_TEXTURE_BUFFER, page.buffer);
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(texels_.size() * sizeof(texels_[0])), texels_.data(),
                     GL_STATIC_DRAW);
        if (fresh) {
            glGenTextures(1, &page.texture);
            glBindTexture(GL_TEXTURE_BUFFER, page.texture);
            glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, page.buffer);
        }
        pages.push_back(page);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    reuse.erase(std::remove_if(reuse.begin(), reuse.end(), [](const CornerPage& p) { return p.buffer == 0; }),
                reuse.end());
    Free(reuse);
    return pages;
}

const std::vector<CornerPage>& GpuMeshCache::PagesOf(const TriangleMesh& mesh)
{
    auto found = entries_.find(mesh.id);
    if (found == entries_.end()) {
        found = entries_.emplace(mesh.id, Entry{Upload(mesh, {}), frame_, mesh.revision}).first;
    } else if (found->second.revision != mesh.revision) {
        // A metaball surface, made afresh this frame under the same id.
        found->second.pages = Upload(mesh, std::move(found->second.pages));
        found->second.revision = mesh.revision;
    }
    found->second.lastUsedFrame = frame_;
    return found->second.pages;
}

void GpuMeshCache::Free(std::vector<CornerPage>& pages)
{
    for (CornerPage& page : pages) {
        glDeleteTextures(1, &page.texture);
        glDeleteBuffers(1, &page.buffer);
    }
    pages.clear();
}

void GpuMeshCache::EndFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsedFrame >= MeshLibrary::kIdleFramesBeforeEviction) {
            Free(it->second.pages);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

void GpuMeshCache::Release()
{
    for (auto& [id, entry] : entries_)
        Free(entry.pages);
    entries_.clear();
}
