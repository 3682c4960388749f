/*
 * Hands out per-node keys from a window of columns that slides over the known node order. Next
 * walks that order with one cursor, has ReadNextBlock refill the shared columns when the cursor
 * leaves the window, and returns pointers into them.
 */
#include "KeyBlocks.h"

#include <algorithm>
#include <utility>

namespace edexport {

namespace {

bool InOrder(const int* frames, std::size_t count)
{
    if (count > 0 && frames[0] < 0)
        return false;
    for (std::size_t i = 1; i < count; ++i)
        if (frames[i] <= frames[i - 1])
            return false;
    return true;
}

} // namespace

KeyBlocks::KeyBlocks(std::vector<tsxHANDLE> order, tsxhost::TurnsOf which) : order_(std::move(order)), which_(which) {}

void KeyBlocks::ReadNextBlock()
{
    blockFrom_ = next_;
    blockTo_ = std::min(order_.size(), blockFrom_ + kBlockNodes);
    tsxhost::SplitPlacementKeys(order_.data() + blockFrom_, blockTo_ - blockFrom_, columns_, which_);
}

bool KeyBlocks::Next(tsxHANDLE node, NodeKeys& keys)
{
    if (next_ == order_.size() || order_[next_] != node)
        return false;
    if (next_ >= blockTo_)
        ReadNextBlock();
    // The cursor moves before the order check, so a node refused for its keys is still used up and
    // the following node matches; a mismatched node leaves the cursor alone.
    const std::size_t inBlock = next_++ - blockFrom_;
    const std::size_t from = columns_.starts[inBlock], to = columns_.starts[inBlock + 1];
    if (!InOrder(columns_.frames.data() + from, to - from))
        return false;
    keys = {columns_.frames.data() + from, columns_.locations.data() + from, columns_.turns.data() + from,
            columns_.sizes.data() + from,  columns_.turning.data() + from,   to - from};
    return true;
}

} // namespace edexport
