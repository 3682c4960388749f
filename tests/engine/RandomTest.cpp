#include "EngineFixture.h"
#include "ParticleCore.h"

#include <vector>

namespace {

using RandomTest = EngineTest;

TEST_F(RandomTest, FirstFloatsAfterLoading)
{
    EXPECT_EQ(RandomFloat(), 0x1p-32f); // about 2.3283064e-10
    const float second = RandomFloat();
    EXPECT_EQ(second, static_cast<float>(134775814.0 / 4294967296.0));
    EXPECT_NEAR(second, 0.0313799, 1e-7);
    EXPECT_EQ(RandomStateForTesting(), 134775814u);
}

// RandomFloat is state / 2^32 rounded once to a float, for every state: the
// ones next to each power of two where the rounding changes step, the top
// states that round up to 1, and a sweep across the whole range.
TEST_F(RandomTest, FloatsAreTheStateOver2To32RoundedOnce)
{
    std::vector<uint32_t> states = {0u, 1u, 0xFFFFFFFFu, 0xFFFFFF7Fu, 0xFFFFFF80u, 0xFFFFFF81u};
    for (int bit = 24; bit < 32; ++bit)
        for (int64_t d = -3; d <= 3; ++d)
            states.push_back(static_cast<uint32_t>((int64_t{1} << bit) + d));
    for (uint64_t s = 7; s < (uint64_t{1} << 32); s += 4099)
        states.push_back(static_cast<uint32_t>(s));
    for (uint32_t state : states) {
        // The state RandomFloat draws is the one after `previous`.
        const uint32_t previous = (state - 1u) * 0xD94FA8CDu; // 134775813 * 0xD94FA8CD = 1 (mod 2^32)
        SetRandomStateForTesting(previous);
        ReferenceRandom reference(previous);
        ASSERT_EQ(RandomFloat(), reference.NextFloat()) << "state " << state;
        ASSERT_EQ(RandomStateForTesting(), state);
    }
}

TEST_F(RandomTest, FirstIntegersAfterLoading)
{
    EXPECT_EQ(RandomInt(2), 0u);
    EXPECT_EQ(RandomInt(2), 0u);
    EXPECT_EQ(RandomInt(2), 1u);
}

TEST_F(RandomTest, StateWrapsModulo2To32)
{
    SetRandomStateForTesting(0xFFFFFFFFu);
    // The state becomes 134775813 * 0xFFFFFFFF + 1 modulo 2^32 = 4160191484; 4160191484 * 1000 /
    // 2^32 is about 968.6, cut to 968.
    EXPECT_EQ(RandomInt(1000), 968u);
    EXPECT_EQ(RandomStateForTesting(), 4160191484u);
}

TEST_F(RandomTest, JitterIsFirstDrawMinusSecond)
{
    ReferenceRandom reference;
    const float a = reference.NextFloat() * 2.0f;
    const float b = reference.NextFloat() * 2.0f;
    EXPECT_FLOAT_EQ(Jitter(2.0f), a - b);
    EXPECT_EQ(RandomStateForTesting(), reference.State());
}

TEST_F(RandomTest, JitterOfZeroStillDrawsTwice)
{
    // A shortcut for a zero range would return the same value but shift later draws.
    EXPECT_EQ(Jitter(0.0f), 0.0f);
    ReferenceRandom reference;
    reference.Skip(2);
    EXPECT_EQ(RandomStateForTesting(), reference.State());
}

TEST_F(RandomTest, JitterVectorScalesComponentsInOrderXYZ)
{
    SetRandomStateForTesting(12345u);
    ReferenceRandom reference(12345u);
    float factor[3];
    for (float& f : factor) {
        const float a = reference.NextFloat();
        const float b = reference.NextFloat();
        f = a - b;
    }
    TVec3f v{1.0f, -2.0f, 4.0f};
    JitterVector(v, 1.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f * factor[0]);
    EXPECT_FLOAT_EQ(v.y, -2.0f * factor[1]);
    EXPECT_FLOAT_EQ(v.z, 4.0f * factor[2]);
    EXPECT_EQ(RandomStateForTesting(), reference.State());
}

} // namespace
