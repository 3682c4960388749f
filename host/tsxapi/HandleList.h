// HandleList.h — handles in the order they were added. Removal only counts:
// a freed handle is never live again, so the list filters by liveness and
// compacts itself once the dead outnumber the living.
#pragma once

#include "TsxApi43.h"

#include <cstddef>
#include <vector>

namespace tsxhost::internal {

class HandleList {
public:
    void Add(tsxHANDLE h)
    {
        handles_.push_back(h);
        ++live_;
    }
    template <class IsLive>
    void Remove(IsLive isLive)
    {
        --live_;
        if (handles_.size() > 2 * live_ + 64)
            Compact(isLive);
    }
    template <class IsLive>
    std::vector<tsxHANDLE> Live(IsLive isLive) const
    {
        std::vector<tsxHANDLE> out;
        out.reserve(live_);
        for (tsxHANDLE h : handles_)
            if (isLive(h))
                out.push_back(h);
        return out;
    }
    std::size_t LiveCount() const { return live_; }
    void Clear()
    {
        handles_.clear();
        live_ = 0;
    }

private:
    template <class IsLive>
    void Compact(IsLive isLive)
    {
        std::size_t kept = 0;
        for (tsxHANDLE h : handles_)
            if (isLive(h))
                handles_[kept++] = h;
        handles_.resize(kept);
    }
    std::vector<tsxHANDLE> handles_;
    std::size_t live_ = 0;
};

} // namespace tsxhost::internal
