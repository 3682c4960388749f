// BlockDirectory.h — finds a block of the grid by its integer coordinates.
//
// Open addressing over a power-of-two table, kept between frames. Blocks are
// numbered in the order they were first added, which is what the output
// follows, so the table's layout never shows in the mesh.
#pragma once

#include <cstdint>
#include <vector>

namespace edmetaball {

class BlockDirectory {
public:
    static constexpr int kCoordinateBits = 21; // each coordinate in [0, 2^21)

    // Empties the directory, sized for about `expected` blocks.
    void Clear(std::size_t expected);
    // The number of the block at (x, y, z), or -1.
    std::int32_t Find(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The number of the block at (x, y, z), giving it the next number when it
    // is new (`added` then true).
    std::int32_t FindOrAdd(std::int32_t x, std::int32_t y, std::int32_t z, bool& added);
    std::int32_t Size() const { return size_; }

private:
    static std::uint64_t Key(std::int32_t x, std::int32_t y, std::int32_t z);
    std::size_t Slot(std::uint64_t key) const;
    void Grow();

    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> values_;
    std::size_t mask_ = 0;
    std::int32_t size_ = 0;
};

} // namespace edmetaball
