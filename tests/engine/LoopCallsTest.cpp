// The host calls each loop makes for one live particle in a steady frame.
// A faster loop or host must make exactly as many: every call is one the
// host's interface prescribes, in its order.
#include "LoopTestSupport.h"

#include <cstdint>
#include <ostream>

namespace {

enum class Loop { Preview, Record };

struct LoopCallsCase {
    const char* name;
    Loop loop;
    float vortex;
    std::uint64_t callsPerParticle;
};

void PrintTo(const LoopCallsCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoopCallsTest : public LoopTest, public ::testing::WithParamInterface<LoopCallsCase> {
protected:
    // The calls of the third frame with `count` particles, every one of them
    // born in the first and inside the turbulence's reach.
    std::uint64_t ThirdFrameCalls(int count)
    {
        Settings.MaxCount = count;
        Settings.Rate = static_cast<float>(count);
        Settings.Vortex = GetParam().vortex;
        Settings.Spin = TVec3f{0.01f, 0.02f, 0.03f};
        TurbulenceForce->Radius = 1.0e6;
        ResetPool();
        std::uint64_t atPump[2]{};
        LoopDriver::BetweenFrames = [&](int frame) {
            if (frame == 2 || frame == 3)
                atPump[frame - 2] = tsxhost::CallCount();
        };
        if (GetParam().loop == Loop::Preview)
            RunPreview(3);
        else
            RunRecord(3);
        EXPECT_EQ(AliveCount(), count);
        return atPump[1] - atPump[0];
    }
};

// What a frame costs besides its particles cancels between the two clouds.
TEST_P(LoopCallsTest, EveryLiveParticleCostsItsCallsAndNoMore)
{
    const std::uint64_t ten = ThirdFrameCalls(10);
    const std::uint64_t thirty = ThirdFrameCalls(30);
    EXPECT_EQ(thirty - ten, 20 * GetParam().callsPerParticle);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopCallsTest,
                         ::testing::Values(LoopCallsCase{"PreviewWithoutVortex", Loop::Preview, 0.0f, 23},
                                           LoopCallsCase{"PreviewWithVortex", Loop::Preview, 0.01f, 24},
                                           LoopCallsCase{"RecordWithoutVortex", Loop::Record, 0.0f, 20},
                                           LoopCallsCase{"RecordWithVortex", Loop::Record, 0.01f, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
