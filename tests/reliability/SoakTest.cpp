// The soak test: the real tool window in the stand-in host on the simulated
// clock, worked by a scripted user for many frames. The short run belongs to
// every test run (under the sanitizers too); the long one, a hundred
// thousand frames, carries the ctest label "soak".
#include "EngineTesting.h"
#include "ScriptedUser.h"
#include "TickCount.h"
#include "TsxHost.h"
#include "TsxMain.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

constexpr uint32_t kSeed = 20240611;

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsxhost::ResetScene();
        ResetEngineForTesting();
        edplatform::SetClockMode(edplatform::ClockMode::Simulated);
        owner_ = std::make_unique<QObject>();
        form_ = CreateTsxMainForm(owner_.get());
        form_->show();
    }

    void TearDown() override
    {
        owner_.reset(); // the window goes with its owner, as at unloading
        ResetEngineForTesting();
        tsxhost::ResetScene();
        edplatform::SetClockMode(edplatform::ClockMode::Real);
    }

    void Soak(uint64_t frames)
    {
        ScriptedUser user(form_, kSeed);
        user.Run(frames);
        ASSERT_EQ(user.Fault(), "");
        EXPECT_GE(user.Frames(), frames);
        EXPECT_GT(user.Actions(), frames / 10) << "the user hardly did anything";
        const ScriptedUser::Coverage& covered = user.Covered();
        EXPECT_GT(covered.recordings, 0u);
        EXPECT_GT(covered.rebuilds, 0u);
        EXPECT_GE(covered.families.size(), 4u);
        EXPECT_GT(covered.mostKeys, 0u);
        std::printf("%llu frames, %llu actions, %llu runs (%llu recordings), %llu rebuilds in flight, "
                    "%zu families, pools up to %zu particles, up to %zu keys, %llu particles seen without object\n",
                    static_cast<unsigned long long>(user.Frames()), static_cast<unsigned long long>(user.Actions()),
                    static_cast<unsigned long long>(covered.runs), static_cast<unsigned long long>(covered.recordings),
                    static_cast<unsigned long long>(covered.rebuilds), covered.families.size(), covered.largestPool,
                    covered.mostKeys, static_cast<unsigned long long>(covered.objectless));
    }

    std::unique_ptr<QObject> owner_;
    TTsxMainForm* form_ = nullptr;
};

TEST_F(SoakTest, ShortRun)
{
    Soak(3000);
}

TEST_F(SoakTest, LongRun)
{
    Soak(100000);
}

} // namespace
