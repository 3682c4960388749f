#include "LoopPacing.h"

#include "Forces.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "TickCount.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Frames counted before the frame-rate window starts over.
constexpr uint32_t kWindowFrames = 60;

// The host gives its rate as a single. A rate that is not a positive finite
// number (a refused call gives 0) would make the period infinite and the
// wait endless, with no message pump to stop it: such a run goes unpaced.
// A period must also stay below the 32-bit tick range, the longest wait the
// unsigned tick difference can measure.
double PeriodFor(float baseRate)
{
    const double period = 1000.0 / static_cast<double>(baseRate);
    if (!std::isfinite(period) || period <= 0.0)
        return 0.0;
    return std::fmin(period, 4294967295.0);
}

uint32_t TicksSince(uint32_t tick)
{
    return GetTickCount() - tick; // unsigned: correct across the wrap
}

} // namespace

void StartPacing(TLoopPacing& pacing)
{
    pacing.WindowStart = GetTickCount();
    pacing.WindowFrames = 0;
    pacing.Allowance = 0.0;
    pacing.Births = 0.0;
    pacing.BaseRate = tsxAnimGetBaseFramerate();
    pacing.Period = PeriodFor(pacing.BaseRate);
    pacing.DeadlineBase = GetTickCount();
    pacing.DeadlineOffset = pacing.Period;
}

bool TakeBirth(TLoopPacing& pacing)
{
    if (pacing.Births >= pacing.Allowance)
        return false;
    pacing.Births += 1.0;
    return true;
}

void FinishFrame(TLoopPacing& pacing)
{
    CapAllowance(pacing);
    RedrawViews();
    ShowFrameRate(pacing);
    PumpMessagesOnce();
    WaitForNextFrame(pacing);
}

// Allowance that found no dead particle is dropped, so a pool that ran dry
// builds up no backlog of births.
void CapAllowance(TLoopPacing& pacing)
{
    if (pacing.Allowance > pacing.Births)
        pacing.Allowance = pacing.Births;
}

// Once a metaball group exists its refresh also redraws the views, whatever
// family the pool holds now.
void RedrawViews()
{
    if (MetaballGroup != 0)
        tsxMetaballRefresh(MetaballGroup, 1, 1);
    else
        tsxAViewRefresh();
}

void ShowFrameRate(TLoopPacing& pacing)
{
    pacing.WindowFrames += 1;
    const uint32_t elapsed = TicksSince(pacing.WindowStart);
    if (elapsed != 0 && EngineHooks.SetStatusPanelText) {
        char text[128];
        const double measured = pacing.WindowFrames * 1000.0 / elapsed;
        FormatFrameRate(text, sizeof text, measured, pacing.BaseRate, std::localeconv()->decimal_point);
        EngineHooks.SetStatusPanelText(0, text);
    }
    if (pacing.WindowFrames >= kWindowFrames) {
        pacing.WindowStart = GetTickCount();
        pacing.WindowFrames = 0;
    }
}

void PumpMessagesOnce()
{
    if (EngineHooks.PumpMessages)
        EngineHooks.PumpMessages();
}

// A busy poll: no sleep, no messages. The deadline advances one period per
// frame whatever the frame cost, so late frames catch up and none is skipped.
// After each wait the base moves up to the deadline just met (its whole
// milliseconds), which keeps the tick differences small however long the run:
// only a single frame held up for more than 49.7 days would lose its count.
void WaitForNextFrame(TLoopPacing& pacing)
{
    while (static_cast<double>(TicksSince(pacing.DeadlineBase)) < pacing.DeadlineOffset) {
    }
    const double whole = std::floor(pacing.DeadlineOffset);
    pacing.DeadlineBase += static_cast<uint32_t>(whole);
    pacing.DeadlineOffset = pacing.DeadlineOffset - whole + pacing.Period;
}

// The C library formats with the '.' of the C locale unless the program has
// switched LC_NUMERIC; either way the text ends up with the separator given,
// which callers take from the user's locale (localeconv).
void FormatFrameRate(char* text, std::size_t size, double measured, double baseRate, const char* decimalPoint)
{
    if (size == 0)
        return;
    char raw[96];
    std::snprintf(raw, sizeof raw, "fps: %.2f / %.2f", measured, baseRate);
    const std::size_t separatorLength = std::strlen(decimalPoint);
    std::size_t out = 0;
    for (const char* c = raw; *c != '\0'; ++c) {
        const char* piece = (*c == '.') ? decimalPoint : c;
        const std::size_t length = (*c == '.') ? separatorLength : 1;
        if (out + length >= size)
            break;
        std::memcpy(text + out, piece, length);
        out += length;
    }
    text[out] = '\0';
}
