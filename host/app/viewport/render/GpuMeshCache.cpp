#include "GpuMeshCache.h"

#include "MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

// Writes `bytes` through `fill` straight into the storage of the buffer bound
// at `target`, which grows only when too small, and then by a quarter more:
// a surface changing size from frame to frame keeps its storage, and no
// pages are cleared and faulted in afresh each frame. A buffer that cannot
// be mapped is filled from `staging`.
template <class Fill>
void WriteBuffer(GLenum target, std::size_t& capacity, std::size_t bytes, std::vector<std::byte>& staging, Fill fill)
{
    if (bytes > capacity) {
        capacity = bytes + bytes / 4;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (void* to = glMapBufferRange(target, 0, static_cast<GLsizeiptr>(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) {
        fill(to);
        if (glUnmapBuffer(target) == GL_TRUE)
            return;
    }
    staging.resize(bytes);
    fill(staging.data());
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), staging.data());
}

void FreePage(CornerPage& page)
{
    glDeleteTextures(1, &page.texture);
    glDeleteBuffers(1, &page.buffer);
    if (page.elements != 0)
        glDeleteBuffers(1, &page.elements);
    page = {};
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
    if (mesh.smooth && !mesh.indices.empty() &&
        mesh.indices.size() <= static_cast<std::size_t>(std::numeric_limits<GLsizei>::max()))
        return {UploadIndexed(mesh, reuse)};
    std::vector<CornerPage> pages;
    const auto total = static_cast<std::uint32_t>(mesh.indices.size());
    for (std::uint32_t first = 0; first < total; first += cornersPerPage_) {
        CornerPage page;
        const std::size_t index = pages.size();
        if (index < reuse.size() && !reuse[index].Indexed()) {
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

// The first page of `reuse`, if any, keeps its buffers, and the rest are
// freed. The vertices go up as they are, for the surface program's
// attributes; the indices through GL_COPY_WRITE_BUFFER, since an element
// buffer binds to a vertex array, and the draw binds it there.
CornerPage GpuMeshCache::UploadIndexed(const TriangleMesh& mesh, std::vector<CornerPage>& reuse)
{
    CornerPage page;
    if (!reuse.empty() && reuse.front().Indexed()) {
        page = reuse.front();
        reuse.front() = {};
    }
    for (CornerPage& other : reuse)
        if (other.buffer != 0)
            FreePage(other);
    reuse.clear();
    page.firstCorner = 0;
    page.cornerCount = static_cast<std::uint32_t>(mesh.indices.size());
    page.vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());
    if (page.buffer == 0) {
        glGenBuffers(1, &page.buffer);
        glGenBuffers(1, &page.elements);
    }
    const auto fill = [](const auto& from) {
        return [&from](void* to) { std::memcpy(to, from.data(), from.size() * sizeof(from[0])); };
    };
    glBindBuffer(GL_ARRAY_BUFFER, page.buffer);
    WriteBuffer(GL_ARRAY_BUFFER, page.vertexBytes, mesh.vertices.size() * sizeof(MeshVertex), staging_,
                fill(mesh.vertices));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, page.elements);
    WriteBuffer(GL_COPY_WRITE_BUFFER, page.elementBytes, mesh.indices.size() * sizeof(mesh.indices[0]), staging_,
                fill(mesh.indices));
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return page;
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
    for (CornerPage& page : pages)
        FreePage(page);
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
