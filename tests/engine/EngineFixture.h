// The common start of every engine test: a fresh host scene and an engine as
// it is right after loading.
#pragma once

#include "EngineTesting.h"
#include "TsxApi43.h"
#include "TsxHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsxhost::ResetScene();
        ResetEngineForTesting();
    }
    void TearDown() override
    {
        tsxhost::FailAtCall(0);
        ResetEngineForTesting();
        tsxhost::ResetScene();
    }
};

// The generator written out once more, independently of the engine, so that
// tests can say which numbers a sequence of draws must give.
class ReferenceRandom {
public:
    explicit ReferenceRandom(uint32_t state = 0) : state_(state) {}
    float NextFloat() { return static_cast<float>(Advance() / 4294967296.0); }
    uint32_t NextInt(uint32_t n) { return static_cast<uint32_t>((uint64_t{Advance()} * n) >> 32); }
    uint32_t State() const { return state_; }
    void Skip(int draws)
    {
        for (int i = 0; i < draws; ++i)
            Advance();
    }

private:
    uint32_t Advance() { return state_ = state_ * 134775813u + 1u; }
    uint32_t state_;
};

inline double Length(TVec3f v)
{
    return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
}

#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tolerance)                                                               \
    do {                                                                                                              \
        const TVec3f vec3_actual_ = (actual);                                                                         \
        EXPECT_NEAR(vec3_actual_.x, (ex), (tolerance));                                                               \
        EXPECT_NEAR(vec3_actual_.y, (ey), (tolerance));                                                               \
        EXPECT_NEAR(vec3_actual_.z, (ez), (tolerance));                                                               \
    } while (false)
