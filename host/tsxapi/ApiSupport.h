// ApiSupport.h — small checks shared by the C entry points.
#pragma once

#include "Export.h"
#include "Scene.h"

#include <cmath>

namespace tsxhost::internal {

inline bool Finite(const TVec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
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
    switch (k) {
    case Kind::Polyhedron:
        return tsxTYPE_POLYHEDRON;
    case Kind::MetaballGroup:
        return tsxTYPE_METABALL_GROUP;
    case Kind::MetaballPrimitive:
        return tsxTYPE_METABALL_PRIMITIVE;
    case Kind::Material:
        return tsxTYPE_MATERIAL;
    case Kind::ShaderInfo:
        return tsxTYPE_SHADERINFO;
    case Kind::ParamValue:
        return tsxTYPE_PARAMVALUE;
    default:
        return tsxTYPE_NULL;
    }
}

// Calls the application's refresh hook, if any. A copy is called, so that
// a hook may replace itself while it runs.
inline void NotifyRefresh(Refresh what)
{
    if (auto hook = TheScene().refreshHook)
        hook(what);
}

} // namespace tsxhost::internal
