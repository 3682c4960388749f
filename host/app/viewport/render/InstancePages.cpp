/*
 * Flattens a frame's batches into one run of sixteen-float records, opaque list first and
 * translucent after it, and copies the run into equally sized buffer-texture pages. PiecesOf maps
 * a range of that run back to page textures and offsets, so its caller must number instances in
 * the order Upload used. Pages are added when a frame needs more and kept for later frames until
 * Release.
 */
#include "InstancePages.h"

#include <algorithm>

namespace {

std::array<float, 16> GpuRecord(const Instance& instance)
{
    // The rows fill floats 0 to 11, the colour 12 to 15, scaled from 0..255 to 0..1.
    std::array<float, 16> record{};
    std::copy(instance.rows.begin(), instance.rows.end(), record.begin());
    for (int c = 0; c < 4; ++c)
        record[12 + c] = static_cast<float>(instance.color[c]) / 255.0f;
    return record;
}

} // namespace

void InstancePages::SetTexelLimit(std::int64_t maxTexels)
{
    // Whole instances only, and at least one: a limit of 10 texels gives 10 / 4 = 2 per page.
    const std::int64_t instances = std::max<std::int64_t>(maxTexels / kTexelsPerInstance, 1);
    instancesPerPage_ = static_cast<std::size_t>(std::min<std::int64_t>(instances, kMaxInstancesPerPage));
}

void InstancePages::EnsurePages(std::size_t instances)
{
    // Rounds up: at 16384 per page, 16385 instances need two pages, and none need no page.
    const std::size_t needed = (instances + instancesPerPage_ - 1) / instancesPerPage_;
    while (pages_.size() < needed) {
        Page page;
        glGenBuffers(1, &page.buffer);
        glBindBuffer(GL_TEXTURE_BUFFER, page.buffer);
        // Storage is for a full page whatever the frame holds, so Upload can refill it in place.
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(instancesPerPage_ * sizeof(staging_[0])), nullptr,
                     GL_DYNAMIC_DRAW);
        glGenTextures(1, &page.texture);
        glBindTexture(GL_TEXTURE_BUFFER, page.texture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, page.buffer);
        pages_.push_back(page);
    }
}

void InstancePages::Upload(const SceneSnapshot& snapshot)
{
    staging_.clear();
    for (const auto* list : {&snapshot.opaque, &snapshot.translucent})
        for (const Batch& batch : *list)
            for (const Instance& instance : batch.instances)
                staging_.push_back(GpuRecord(instance));
    EnsurePages(staging_.size());
    for (std::size_t p = 0; p * instancesPerPage_ < staging_.size(); ++p) {
        const std::size_t count = std::min(instancesPerPage_, staging_.size() - p * instancesPerPage_);
        glBindBuffer(GL_TEXTURE_BUFFER, pages_[p].buffer);
        glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(staging_[0])),
                        staging_.data() + p * instancesPerPage_);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

std::vector<InstancePages::Piece> InstancePages::PiecesOf(std::size_t first, std::size_t count) const
{
    std::vector<Piece> pieces;
    // With 16384 per page, first 16380 and count 10 give 4 instances at 16380 of page 0, then 6 at
    // 0 of page 1.
    while (count > 0) {
        const std::size_t page = first / instancesPerPage_;
        const std::size_t within = first % instancesPerPage_;
        const std::size_t take = std::min(count, instancesPerPage_ - within);
        pieces.push_back({pages_[page].texture, within, take});
        first += take;
        count -= take;
    }
    return pieces;
}

void InstancePages::Release()
{
    for (Page& page : pages_) {
        glDeleteTextures(1, &page.texture);
        glDeleteBuffers(1, &page.buffer);
    }
    pages_.clear();
}
