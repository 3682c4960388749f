// KeyStore.h — the keys of one kind for every object, in one append-only
// arena. A recording writes a key per particle and frame, frame after frame:
// appending them side by side keeps those writes sequential, where a growing
// array per object would touch a cold page per key. Each owner has a small
// cursor to its latest key (a key at the same frame replaces it there); the
// cursors sit in one array by the owner's handle index, so the owners of a
// recording, made one after the other, find theirs side by side too. An
// index of every owner's keys sorted by frame is built when keys are first
// read, and kept up to date from then on.
#pragma once

#include "HandleTable.h"
#include "LargeBlocks.h"
#include "TsxApi43.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace tsxhost::internal {

// `Key` has an int `frame`; `isLive(owner)` tells whether an owner still exists.
template <class Key>
class KeyStore {
    struct Entry {
        tsxHANDLE owner;
        Key key;
    };

public:
    // Entries per chunk: a chunk is a run of whole large pages.
    static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
    static constexpr std::size_t kChunk = kChunkBytes / sizeof(Entry);

    // The key of `owner` at `frame`, with its frame set, for the caller to
    // fill in: a fresh one, or the one already at that frame, which is thus
    // replaced. A key after the owner's latest is a few stores at the end of
    // the arena; everything else is kept out of that path.
    template <class IsLive>
    [[gnu::always_inline]] Key& Write(tsxHANDLE owner, int frame, IsLive isLive)
    {
        // Room of dropped keys is taken back here rather than while objects
        // are deleted by the thousand: by now few keys are left to move.
        if (size_ - live_ > live_ + kChunk) [[unlikely]]
            Compact(isLive);
        Cursor& c = CursorFor(owner);
        if (c.count != 0 && frame <= c.lastFrame) [[unlikely]]
            return Rewrite(owner, c, frame, isLive);
        Entry* e;
        const std::uint32_t at = Append(owner, frame, e);
        if (indexed_) [[unlikely]]
            Index(owner, at);
        c.last = at;
        c.lastFrame = frame;
        ++c.count;
        ++live_;
        return e->key;
    }

    template <class IsLive>
    std::vector<Key> KeysOf(tsxHANDLE owner, IsLive isLive)
    {
        std::vector<Key> out;
        if (!CursorOf(owner))
            return out;
        EnsureIndex(isLive);
        const auto& index = IndexOf(owner);
        out.reserve(index.size());
        for (std::uint32_t at : index)
            out.push_back(At(at).key);
        return out;
    }

    // Calls `visit` with each of the owner's keys in frame order.
    template <class IsLive, class Visit>
    void ForEach(tsxHANDLE owner, IsLive isLive, Visit visit)
    {
        if (!CursorOf(owner))
            return;
        EnsureIndex(isLive);
        for (std::uint32_t at : IndexOf(owner))
            visit(static_cast<const Key&>(At(at).key));
    }

    // Calls `visit(i, j, key)` with the j-th key of owners[i] in frame
    // order, the j-th keys of all owners before any (j+1)-th: owners keyed
    // frame after frame side by side have those keys side by side in the
    // arena, so a sweep goes along it rather than across it once per owner.
    // How far ahead of the sweep keys are fetched, in rows (a row: the j-th
    // key of every owner): one row of a few owners is too short a wait.
    static constexpr std::size_t kRowsAhead = 2;
    template <class IsLive, class Visit>
    void ForEachSideBySide(const tsxHANDLE* owners, std::size_t count, IsLive isLive, Visit visit)
    {
        EnsureIndex(isLive);
        std::vector<const std::vector<std::uint32_t>*> lists(count, nullptr);
        std::size_t longest = 0;
        for (std::size_t i = 0; i < count; ++i)
            IndexOf(owners[i]); // may grow the index: no entry is held yet
        for (std::size_t i = 0; i < count; ++i)
            if (CursorOf(owners[i])) {
                lists[i] = &IndexOf(owners[i]);
                longest = std::max(longest, lists[i]->size());
            }
        for (std::size_t j = 0; j < longest; ++j)
            for (std::size_t i = 0; i < count; ++i)
                if (lists[i] && j < lists[i]->size()) {
                    // The owner's key a few rows of keys ahead of the sweep.
                    if (j + kRowsAhead < lists[i]->size()) {
                        const char* next = reinterpret_cast<const char*>(&At((*lists[i])[j + kRowsAhead]));
                        __builtin_prefetch(next);
                        __builtin_prefetch(next + sizeof(Entry) - 1);
                    }
                    visit(i, j, static_cast<const Key&>(At((*lists[i])[j]).key));
                }
    }

    // The last key at or before `frame`; null when the first key is later.
    template <class IsLive>
    const Key* KeyAt(tsxHANDLE owner, int frame, IsLive isLive)
    {
        const Cursor* c = CursorOf(owner);
        if (!c)
            return nullptr;
        if (frame >= c->lastFrame)
            return &At(c->last).key;
        EnsureIndex(isLive);
        auto& index = IndexOf(owner);
        auto it = LowerBound(index, frame + 1);
        return it == index.begin() ? nullptr : &At(*(it - 1)).key;
    }

    std::size_t CountOf(tsxHANDLE owner) const
    {
        const Cursor* c = CursorOf(owner);
        return c ? c->count : 0;
    }

    // The frame of the owner's latest key; INT_MIN when it has none.
    int LastFrame(tsxHANDLE owner) const
    {
        const Cursor* c = CursorOf(owner);
        return c ? c->lastFrame : INT_MIN;
    }

    // The owner is gone; its keys stay in the arena until the next write
    // finds the dropped keys outnumber the living.
    void Drop(tsxHANDLE owner)
    {
        Cursor* c = CursorOf(owner);
        if (!c)
            return;
        live_ -= c->count;
        *c = Cursor{};
        if (indexed_)
            std::vector<std::uint32_t>().swap(IndexOf(owner));
        if (live_ == 0)
            Clear();
    }

    // No keys are left; the chunks are kept for the next recording, which
    // then writes into memory the system has handed out already.
    void Clear()
    {
        for (Chunk& chunk : chunks_)
            spare_.push_back(std::move(chunk));
        chunks_.clear();
        std::vector<Cursor>().swap(cursors_);
        size_ = capacity_ = live_ = 0;
        tail_ = tailEnd_ = nullptr;
        indexed_ = false;
        index_.clear();
    }

    // Clear, and the memory goes back to the system.
    void Release()
    {
        Clear();
        spare_.clear();
    }

    std::size_t LiveCount() const { return live_; }
    std::size_t Bytes() const
    {
        return (chunks_.size() + spare_.size()) * kChunk * sizeof(Entry) + cursors_.capacity() * sizeof(Cursor) +
               (indexed_ ? live_ * sizeof(std::uint32_t) : 0);
    }

private:
    // Arena room is taken uninitialised: each entry is made when its key is
    // appended, so a new chunk is written once rather than cleared first.
    struct alignas(Entry) Room {
        unsigned char bytes[sizeof(Entry)];
    };
    struct ChunkFree {
        void operator()(Room* r) const { FreeLarge(r, kChunk * sizeof(Room)); }
    };
    using Chunk = std::unique_ptr<Room[], ChunkFree>;
    struct Cursor {
        static constexpr std::uint32_t kNone = UINT32_MAX;
        tsxHANDLE owner = 0;
        std::uint32_t last = kNone; // arena position of the latest key
        int lastFrame = INT_MIN;
        std::uint32_t count = 0;
    };

    static std::size_t CursorIndex(tsxHANDLE owner) { return owner & HandleTable::kIndexMask; }

    [[gnu::always_inline]] Cursor& CursorFor(tsxHANDLE owner)
    {
        const std::size_t i = CursorIndex(owner);
        if (i < cursors_.size() && cursors_[i].owner == owner) [[likely]]
            return cursors_[i];
        return NewCursor(owner);
    }
    // The owner's first cursor. A cursor still held by an earlier owner of
    // the same slot (one whose keys were never dropped) gives its keys up first.
    [[gnu::noinline]] Cursor& NewCursor(tsxHANDLE owner)
    {
        const std::size_t i = CursorIndex(owner);
        if (i >= cursors_.size())
            cursors_.resize(i + 1);
        Cursor& c = cursors_[i];
        if (c.count != 0) {
            live_ -= c.count;
            if (indexed_)
                std::vector<std::uint32_t>().swap(IndexOf(c.owner));
        }
        c = Cursor{};
        c.owner = owner;
        return c;
    }
    // Null when the owner has no keys.
    Cursor* CursorOf(tsxHANDLE owner)
    {
        const std::size_t i = CursorIndex(owner);
        if (i >= cursors_.size() || cursors_[i].owner != owner || cursors_[i].count == 0)
            return nullptr;
        return &cursors_[i];
    }
    const Cursor* CursorOf(tsxHANDLE owner) const { return const_cast<KeyStore*>(this)->CursorOf(owner); }

    Entry& At(std::uint32_t at) { return *std::launder(reinterpret_cast<Entry*>(&chunks_[at / kChunk][at % kChunk])); }

    // A fresh entry at the end (`e`), its key at `frame` and otherwise as a
    // new key is: the caller fills it in right away.
    [[gnu::always_inline]] std::uint32_t Append(tsxHANDLE owner, int frame, Entry*& e)
    {
        if (tail_ == tailEnd_) [[unlikely]]
            Grow();
        e = ::new (static_cast<void*>(tail_++)) Entry{owner, Key{}};
        e->key.frame = frame;
        return static_cast<std::uint32_t>(size_++);
    }
    std::uint32_t Append(tsxHANDLE owner, int frame)
    {
        Entry* e;
        return Append(owner, frame, e);
    }
    [[gnu::noinline]] void Index(tsxHANDLE owner, std::uint32_t at) { IndexOf(owner).push_back(at); }
    // The owner's entry of the index, by its cursor's place.
    std::vector<std::uint32_t>& IndexOf(tsxHANDLE owner)
    {
        const std::size_t i = CursorIndex(owner);
        if (i >= index_.size())
            index_.resize(i + 1);
        return index_[i];
    }
    [[gnu::noinline]] void Grow()
    {
        Chunk chunk;
        if (!spare_.empty()) {
            chunk = std::move(spare_.back());
            spare_.pop_back();
        } else {
            chunk.reset(static_cast<Room*>(AllocateLarge(kChunk * sizeof(Room))));
            if (!chunk)
                throw std::bad_alloc();
        }
        tail_ = chunk.get();
        tailEnd_ = tail_ + kChunk;
        chunks_.push_back(std::move(chunk));
        capacity_ += kChunk;
    }

    // The key at the frame of the owner's latest is that one; one for an
    // earlier frame (rare) is found or placed through the index.
    template <class IsLive>
    [[gnu::noinline]] Key& Rewrite(tsxHANDLE owner, Cursor& c, int frame, IsLive isLive)
    {
        if (frame == c.lastFrame)
            return At(c.last).key;
        EnsureIndex(isLive);
        auto& index = IndexOf(owner);
        auto it = LowerBound(index, frame);
        if (it != index.end() && At(*it).key.frame == frame)
            return At(*it).key;
        const std::uint32_t at = Append(owner, frame);
        index.insert(it, at);
        ++c.count;
        ++live_;
        return At(at).key;
    }

    std::vector<std::uint32_t>::iterator LowerBound(std::vector<std::uint32_t>& index, int frame)
    {
        return std::lower_bound(index.begin(), index.end(), frame,
                                [this](std::uint32_t at, int f) { return At(at).key.frame < f; });
    }

    // Only keys whose owner is live and still holds its cursor count.
    template <class IsLive>
    bool Counts(tsxHANDLE owner, IsLive isLive)
    {
        return isLive(owner) && CursorOf(owner) != nullptr;
    }

    template <class IsLive>
    void EnsureIndex(IsLive isLive)
    {
        if (indexed_)
            return;
        // Each owner's entry is made as large as its cursor counts, so the
        // index takes no more than a position per key.
        index_.clear();
        index_.resize(cursors_.size());
        for (std::size_t i = 0; i < cursors_.size(); ++i)
            index_[i].reserve(cursors_[i].count);
        // Keys written for an earlier frame sit behind later ones: an owner
        // with such a key is told while its keys are at hand, rather than by
        // reading them all again through the index.
        std::vector<int> lastFrame(cursors_.size(), INT_MIN);
        std::vector<std::uint8_t> unsorted(cursors_.size(), 0);
        for (std::size_t at = 0; at < size_; ++at) {
            const Entry& e = At(std::uint32_t(at));
            if (!Counts(e.owner, isLive))
                continue;
            const std::size_t i = CursorIndex(e.owner);
            unsorted[i] |= e.key.frame < lastFrame[i] ? 1 : 0;
            lastFrame[i] = e.key.frame;
            index_[i].push_back(std::uint32_t(at));
        }
        auto byFrame = [this](std::uint32_t a, std::uint32_t b) { return At(a).key.frame < At(b).key.frame; };
        for (std::size_t i = 0; i < index_.size(); ++i)
            if (unsorted[i])
                std::sort(index_[i].begin(), index_[i].end(), byFrame);
        indexed_ = true;
    }

    template <class IsLive>
    [[gnu::noinline]] void Compact(IsLive isLive)
    {
        std::vector<Chunk> old;
        old.swap(chunks_);
        const std::size_t oldSize = size_;
        size_ = capacity_ = 0;
        tail_ = tailEnd_ = nullptr;
        indexed_ = false;
        index_.clear();
        for (std::size_t at = 0; at < oldSize; ++at) {
            const Entry& e = *std::launder(reinterpret_cast<const Entry*>(&old[at / kChunk][at % kChunk]));
            if (!Counts(e.owner, isLive))
                continue;
            const std::uint32_t moved = Append(e.owner, e.key.frame);
            At(moved).key = e.key;
            Cursor& c = cursors_[CursorIndex(e.owner)];
            if (c.last == at)
                c.last = moved;
        }
    }

    static_assert(std::is_trivially_destructible_v<Entry>, "arena entries are never destroyed one by one");
    std::vector<Chunk> chunks_;
    std::vector<Chunk> spare_;    // emptied by Clear, for the next keys
    std::vector<Cursor> cursors_; // by the owner's handle index
    std::size_t size_ = 0;
    std::size_t capacity_ = 0; // chunks_.size() * kChunk
    Room* tail_ = nullptr;     // where the next entry goes, in the newest chunk
    Room* tailEnd_ = nullptr;
    std::size_t live_ = 0;
    bool indexed_ = false;
    // Arena positions by frame, by the owner's cursor place.
    std::vector<std::vector<std::uint32_t>> index_;
};

} // namespace tsxhost::internal
