// InstancePages.h — one frame's instances on the GPU, in draw order, as
// buffer textures of four RGBA32F texels each (the three rows of the
// placement, then the colour). Pages of at most 16384 instances stay within
// the smallest buffer texture OpenGL 3.3 promises; a batch that straddles
// pages is drawn piece by piece.
#pragma once

#include "GlApi.h"
#include "SceneSnapshot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class InstancePages {
public:
    static constexpr std::size_t kMaxInstancesPerPage = 16384;
    static constexpr int kTexelsPerInstance = 4;

    // `maxTexels`: the largest buffer texture to make. Call before the first Upload.
    void SetTexelLimit(std::int64_t maxTexels);

    struct Piece {
        GLuint texture;
        std::size_t first; // within the page
        std::size_t count;
    };

    void Upload(const SceneSnapshot& snapshot);
    // The pieces of instances [first, first + count) of the frame.
    std::vector<Piece> PiecesOf(std::size_t first, std::size_t count) const;
    void Release();

private:
    struct Page {
        GLuint buffer = 0;
        GLuint texture = 0;
    };
    void EnsurePages(std::size_t instances);

    std::vector<Page> pages_;
    std::size_t instancesPerPage_ = kMaxInstancesPerPage;
    std::vector<std::array<float, 16>> staging_;
};
