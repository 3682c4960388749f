// ApiSupport.h — small checks shared by the C entry points.
#pragma once

#include "Export.h"
#include "Scene.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace tsxhost::internal {

// x - x is exactly 0 for every finite x and NaN for an infinity or a NaN,
// so one compare tells all three: the per-frame setters make it twice per
// particle.
inline bool Finite(const TVec3f& v)
{
    return (v.x - v.x) + (v.y - v.y) + (v.z - v.z) == 0.0f;
}

inline bool Finite(const tsxTXMX3f& t)
{
    for (const auto& row : t.m)
        for (float f : row)
            if (!std::isfinite(f))
                return false;
    return true;
}

inline int TypeCodeOf(Kind k)
{
    static constexpr int kCodes[] = {
        tsxTYPE_NULL,     tsxTYPE_POLYHEDRON, tsxTYPE_METABALL_GROUP, tsxTYPE_METABALL_PRIMITIVE,
        tsxTYPE_MATERIAL, tsxTYPE_SHADERINFO, tsxTYPE_PARAMVALUE};
    const auto i = static_cast<std::size_t>(k);
    return i < std::size(kCodes) ? kCodes[i] : tsxTYPE_NULL;
}

// Calls the application's refresh hook, if any. A copy is called, so that
// a hook may replace itself while it runs.
inline void NotifyRefresh(Refresh what)
{
    if (auto hook = TheScene().refreshHook)
        hook(what);
}

} // namespace tsxhost::internal
