// HostTestSupport.h — what the host tests share: a fresh scene per test and
// a few comparisons.
#pragma once

#include "TsxApi43.h"
#include "TsxHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { tsxhost::ResetScene(); }
    void TearDown() override
    {
        tsxhost::SetRefreshHook(nullptr);
        tsxhost::ResetScene();
    }
};

inline TVec3f V(float x, float y, float z) { return {x, y, z}; }

inline ::testing::AssertionResult Near(TVec3f a, TVec3f b, float tolerance = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline TVec3f Apply(const float m[3][4], TVec3f p)
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// The world-space bounding box extent of an object's mesh.
inline TVec3f MeshExtent(const tsxhost::WorldMesh& mesh)
{
    if (mesh.positions.empty())
        return {};
    TVec3f lo = mesh.positions[0], hi = lo;
    for (const TVec3f& p : mesh.positions) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    return {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

// A parameter of a fixed-size type with the given bytes.
inline tsxhost::ShaderParam FixedParam(const char* name, int type, std::vector<uint8_t> bytes)
{
    tsxhost::ShaderParam p;
    p.name = name;
    p.type = type;
    p.data = std::move(bytes);
    return p;
}

// The function names TsxApi43.h declares, read from the header itself.
std::vector<std::string> DeclaredHostFunctions();
