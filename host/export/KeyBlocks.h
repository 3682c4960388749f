// KeyBlocks — the placement keys of many nodes, asked for one node after
// the other in an order known up front, read from the host a block of
// nodes at a time. The host then reads a block's keys in one sweep along
// its store, where node by node it would reach across all of it for every
// node: a recording keys its particles side by side, frame after frame.
#pragma once

#include "TsxHost.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace edexport {

// One node's keys, in the block's columns (see tsxhost::PlacementColumns).
struct NodeKeys {
    const int* frames = nullptr;
    const TVec3f* locations = nullptr;
    const std::array<float, 4>* turns = nullptr;
    const TVec3f* sizes = nullptr;
    const std::uint8_t* turning = nullptr;
    std::size_t count = 0;
};

class KeyBlocks {
public:
    // `order`: the nodes as they will be asked for.
    KeyBlocks(std::vector<tsxHANDLE> order, tsxhost::TurnsOf which);

    // The keys of `node` when it is the next one in the order and its keys
    // are as the host gives them (from frame 0 on, one per frame, in order);
    // false otherwise, for the caller to read and put them in order itself.
    // What `keys` points to holds until the next call.
    bool Next(tsxHANDLE node, NodeKeys& keys);

    static constexpr std::size_t kBlockNodes = 16;

private:
    void ReadNextBlock();

    const std::vector<tsxHANDLE> order_;
    const tsxhost::TurnsOf which_;
    std::size_t next_ = 0;                    // in order_: the node asked for next
    std::size_t blockFrom_ = 0, blockTo_ = 0; // the nodes of order_ whose keys columns_ holds
    tsxhost::PlacementColumns columns_;
};

} // namespace edexport
