// KeyOrder — a node's or material's keys made fit for a glTF timeline.
//
// glTF wants strictly increasing, non-negative times. The keys come sorted
// with one key per frame from the host; this is the guard for anything else:
// it sorts, keeps the last key of a frame, and folds keys before frame 0
// into the state they give at frame 0 (the last of them, unless frame 0 has
// a key of its own).
#pragma once

#include <algorithm>
#include <vector>

namespace edexport {

template <class Key>
void NormaliseKeys(std::vector<Key>& keys)
{
    const auto byFrame = [](const Key& a, const Key& b) { return a.frame < b.frame; };
    // As the host gives them: from frame 0 on, one key per frame, in order.
    const auto notAfter = [](const Key& a, const Key& b) { return a.frame >= b.frame; };
    if (keys.empty() ||
        (keys.front().frame >= 0 && std::adjacent_find(keys.begin(), keys.end(), notAfter) == keys.end()))
        return;
    if (!std::is_sorted(keys.begin(), keys.end(), byFrame))
        std::stable_sort(keys.begin(), keys.end(), byFrame);

    // Of the keys of one frame the last one written holds.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (kept > 0 && keys[kept - 1].frame == keys[i].frame)
            keys[kept - 1] = keys[i];
        else
            keys[kept++] = keys[i];
    }
    keys.resize(kept);

    const auto firstAtZero = std::find_if(keys.begin(), keys.end(), [](const Key& k) { return k.frame >= 0; });
    if (firstAtZero == keys.begin())
        return;
    auto lastBefore = firstAtZero - 1;
    if (firstAtZero == keys.end() || firstAtZero->frame != 0) {
        lastBefore->frame = 0;
        keys.erase(keys.begin(), lastBefore);
    } else {
        keys.erase(keys.begin(), firstAtZero);
    }
}

} // namespace edexport
