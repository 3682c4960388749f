// KeyStore.h — the keys of one kind for every object, in one append-only
// arena. A recording writes a key per particle and frame, frame after frame:
// appending them side by side keeps those writes sequential, where a growing
// array per object would touch a cold page per key. Each owner keeps a small
// cursor to its latest key (a key at the same frame replaces it there); an
// index of every owner's keys sorted by frame is built when keys are first
// read, and kept up to date from then on.
#pragma once

#include "TsxApi43.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tsxhost::internal {

struct KeyCursor {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t last = kNone; // arena position of the latest key
    int lastFrame = INT_MIN;
    std::uint32_t count = 0;
};

// `Key` has an int `frame`; `Resolve(owner)` gives the owner's cursor, or
// null once the owner is gone.
template <class Key>
class KeyStore {
public:
    static constexpr std::size_t kChunk = 1u << 15;

    template <class Resolve>
    void Write(tsxHANDLE owner, KeyCursor& c, const Key& key, Resolve resolve)
    {
        // Room of dropped keys is taken back here rather than while objects
        // are deleted by the thousand: by now few keys are left to move.
        if (size_ - live_ > live_ + kChunk)
            Compact(resolve);
        if (c.count == 0 || key.frame > c.lastFrame) {
            const std::uint32_t at = Append(owner, key);
            if (indexed_)
                index_[owner].push_back(at);
            c.last = at;
            c.lastFrame = key.frame;
            ++c.count;
            ++live_;
            return;
        }
        if (key.frame == c.lastFrame) {
            At(c.last).key = key;
            return;
        }
        // An earlier frame: rare, found through the index.
        EnsureIndex(resolve);
        auto& index = index_[owner];
        auto it = LowerBound(index, key.frame);
        if (it != index.end() && At(*it).key.frame == key.frame) {
            At(*it).key = key;
            return;
        }
        const std::uint32_t at = Append(owner, key);
        index.insert(it, at);
        ++c.count;
        ++live_;
    }

    template <class Resolve>
    std::vector<Key> KeysOf(tsxHANDLE owner, const KeyCursor& c, Resolve resolve)
    {
        std::vector<Key> out;
        if (c.count == 0)
            return out;
        EnsureIndex(resolve);
        const auto& index = index_[owner];
        out.reserve(index.size());
        for (std::uint32_t at : index)
            out.push_back(At(at).key);
        return out;
    }

    // The last key at or before `frame`; null when the first key is later.
    template <class Resolve>
    const Key* KeyAt(tsxHANDLE owner, const KeyCursor& c, int frame, Resolve resolve)
    {
        if (c.count == 0)
            return nullptr;
        if (frame >= c.lastFrame)
            return &At(c.last).key;
        EnsureIndex(resolve);
        auto& index = index_[owner];
        auto it = LowerBound(index, frame + 1);
        return it == index.begin() ? nullptr : &At(*(it - 1)).key;
    }

    // The owner is gone; its keys stay in the arena until the next write
    // finds the dropped keys outnumber the living.
    void Drop(tsxHANDLE owner, KeyCursor& c)
    {
        if (c.count == 0)
            return;
        live_ -= c.count;
        c = KeyCursor{};
        if (indexed_)
            index_.erase(owner);
        if (live_ == 0)
            Clear();
    }

    void Clear()
    {
        chunks_.clear();
        size_ = live_ = 0;
        indexed_ = false;
        index_.clear();
    }

    std::size_t LiveCount() const { return live_; }
    std::size_t Bytes() const
    {
        return chunks_.size() * kChunk * sizeof(Entry) + (indexed_ ? live_ * sizeof(std::uint32_t) : 0);
    }

private:
    struct Entry {
        tsxHANDLE owner;
        Key key;
    };

    Entry& At(std::uint32_t at) { return chunks_[at / kChunk][at % kChunk]; }

    std::uint32_t Append(tsxHANDLE owner, const Key& key)
    {
        if (size_ == chunks_.size() * kChunk)
            chunks_.push_back(std::make_unique_for_overwrite<Entry[]>(kChunk));
        const auto at = static_cast<std::uint32_t>(size_++);
        At(at) = Entry{owner, key};
        return at;
    }

    std::vector<std::uint32_t>::iterator LowerBound(std::vector<std::uint32_t>& index, int frame)
    {
        return std::lower_bound(index.begin(), index.end(), frame,
                                [this](std::uint32_t at, int f) { return At(at).key.frame < f; });
    }

    template <class Resolve>
    void EnsureIndex(Resolve resolve)
    {
        if (indexed_)
            return;
        index_.clear();
        for (std::size_t at = 0; at < size_; ++at) {
            const Entry& e = At(std::uint32_t(at));
            if (resolve(e.owner))
                index_[e.owner].push_back(std::uint32_t(at));
        }
        // Keys written for an earlier frame sit behind later ones.
        auto byFrame = [this](std::uint32_t a, std::uint32_t b) { return At(a).key.frame < At(b).key.frame; };
        for (auto& [owner, index] : index_)
            if (!std::is_sorted(index.begin(), index.end(), byFrame))
                std::sort(index.begin(), index.end(), byFrame);
        indexed_ = true;
    }

    template <class Resolve>
    void Compact(Resolve resolve)
    {
        std::vector<std::unique_ptr<Entry[]>> old;
        old.swap(chunks_);
        const std::size_t oldSize = size_;
        size_ = 0;
        indexed_ = false;
        index_.clear();
        for (std::size_t at = 0; at < oldSize; ++at) {
            const Entry& e = old[at / kChunk][at % kChunk];
            KeyCursor* c = resolve(e.owner);
            if (!c)
                continue;
            const std::uint32_t moved = Append(e.owner, e.key);
            if (c->last == at)
                c->last = moved;
        }
    }

    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::size_t size_ = 0;
    std::size_t live_ = 0;
    bool indexed_ = false;
    std::unordered_map<tsxHANDLE, std::vector<std::uint32_t>> index_; // arena positions by frame
};

} // namespace tsxhost::internal
