// What the loop and shatter tests share: a fresh host and engine with the
// forces built as the main panel builds them, the simulated clock, and panel
// hooks that stop a loop after a given number of frames and can act between
// frames.
#pragma once

#include "EngineFixture.h"
#include "EngineTesting.h"
#include "Forces.h"
#include "MaterialSlots.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "TickCount.h"
#include "TsxHost.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// The panel as the loops see it. The hooks are plain function pointers, so
// the driver's state is static; the fixture resets it for every test.
struct LoopDriver {
    static inline int FramesToRun = 1;
    static inline int FramesDone = 0;
    // Runs after frame `FramesDone` (counting from 1), inside the pump.
    static inline std::function<void(int)> BetweenFrames;
    static inline bool ColorDown = true;
    static inline std::vector<std::string> PanelTexts;  // panel 0 only
    static inline std::vector<std::string> SimpleTexts;

    static void Reset()
    {
        FramesToRun = 1;
        FramesDone = 0;
        BetweenFrames = nullptr;
        ColorDown = true;
        PanelTexts.clear();
        SimpleTexts.clear();
    }

    static void Install()
    {
        EngineHooks.PumpMessages = &Pump;
        EngineHooks.SetStatusPanelText = &PanelText;
        EngineHooks.SetSimpleStatusText = &SimpleText;
        EngineHooks.ColorButtonDown = &Color;
    }

    static void Pump()
    {
        ++FramesDone;
        if (BetweenFrames)
            BetweenFrames(FramesDone);
        if (FramesDone >= FramesToRun)
            Running = false;
    }
    static void PanelText(int panel, const char* text)
    {
        if (panel == 0)
            PanelTexts.emplace_back(text);
    }
    static void SimpleText(const char* text) { SimpleTexts.emplace_back(text); }
    static bool Color() { return ColorDown; }
};

class LoopTest : public EngineTest {
protected:
    static constexpr uint32_t kStartTicks = 1000;

    void SetUp() override
    {
        EngineTest::SetUp();
        edplatform::SetClockMode(edplatform::ClockMode::Simulated);
        edplatform::SetSimulatedTicks(kStartTicks);
        GravityForce = new TGravity;
        MagnetForce = new TMagnet;
        TurbulenceForce = new TTurbulent;
        Settings.Family = FamilyCode(ParticleFamily::Cubes);
        Settings.MaxCount = 10;
        Settings.Size = 0.1f;
        Settings.Mass = 1.0f;
        Settings.LifeSpan = 1000;
        Settings.Focus = 0.5f;
        Settings.Power = 0.1f;
        Settings.Rate = 1.0f;
        LoopDriver::Reset();
        LoopDriver::Install();
    }

    void TearDown() override
    {
        LoopDriver::Reset();
        tsxhost::SetRefreshHook(nullptr);
        EngineTest::TearDown();
    }

    static void RunPreview(int frames)
    {
        LoopDriver::FramesDone = 0;
        LoopDriver::FramesToRun = frames;
        PreviewLoop();
    }
    static void RunRecord(int frames)
    {
        LoopDriver::FramesDone = 0;
        LoopDriver::FramesToRun = frames;
        RecordLoop();
    }

    static TGNodeParticle* Particle(std::size_t i)
    {
        return static_cast<TGNodeParticle*>(ParticleList->at(i));
    }
    static tsxMATERIAL MaterialOf(std::size_t i)
    {
        return tsxPolyhGetIndexedMaterial(Particle(i)->Node, 0);
    }
    static int AliveCount()
    {
        int alive = 0;
        for (TParticleBase* p : *ParticleList)
            alive += (p && p->Alive) ? 1 : 0;
        return alive;
    }
    // A particle born in the preview is stepped at once, so this frame's
    // newborns are the live ones of age 1 (for lives longer than one frame).
    static int BornThisFrame()
    {
        int born = 0;
        for (TParticleBase* p : *ParticleList)
            born += (p && p->Alive && p->Age == 1) ? 1 : 0;
        return born;
    }
    static TVec3f EmitterLocation()
    {
        TVec3f at{};
        tsxGNodeGetLocation(Emitter, &at);
        return at;
    }
    static void MoveEmitterBy(TVec3f by)
    {
        TVec3f at = EmitterLocation();
        at = TVec3f{at.x + by.x, at.y + by.y, at.z + by.z};
        tsxGNodeSetLocation(Emitter, &at);
    }
};

// Colours compare and print as four integers.
inline std::array<int, 4> Channels(TColorRGBA c)
{
    return {c.red, c.green, c.blue, c.alpha};
}

#define EXPECT_VECTOR_NEAR(actual, expected, tolerance)                                              \
    do {                                                                                           \
        const TVec3f a_ = (actual);                                                                \
        const TVec3f e_ = (expected);                                                              \
        EXPECT_NEAR(a_.x, e_.x, tolerance);                                                        \
        EXPECT_NEAR(a_.y, e_.y, tolerance);                                                        \
        EXPECT_NEAR(a_.z, e_.z, tolerance);                                                        \
    } while (0)
