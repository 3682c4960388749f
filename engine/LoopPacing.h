// LoopPacing — the pace both the preview and the record loop keep: the run
// values they start from, the birth allowance, the redraw, the frame-rate
// readout, the message pump and the wait for the next frame time.
#pragma once

#include <cstddef>
#include <cstdint>

struct TLoopPacing {
    float BaseRate = 0; // the host's base frame rate, read once per run
    double Period = 0;  // milliseconds between two frame starts
    // The deadline is kept as an offset from a tick of the run, so that the
    // wait compares unsigned 32-bit differences and a wrap of the counter
    // neither stalls it nor lets frames through early.
    uint32_t DeadlineBase = 0;
    double DeadlineOffset = 0;
    double Allowance = 0;      // births allowed so far
    double Births = 0;         // births made so far
    uint32_t WindowStart = 0;  // tick at the start of the frame-rate window
    uint32_t WindowFrames = 0; // frames counted in that window
};

// Opens a run: the frame-rate window, the allowance, the base rate, the
// period and the first deadline, in that order.
void StartPacing(TLoopPacing& pacing);

// True when the allowance still permits a birth; the birth is then counted.
bool TakeBirth(TLoopPacing& pacing);

// The close of every frame, shared by both loops: the allowance cap, the
// redraw, the readout, one message pump and the wait, in that order.
void FinishFrame(TLoopPacing& pacing);

void CapAllowance(TLoopPacing& pacing);
void RedrawViews();
void ShowFrameRate(TLoopPacing& pacing);
void PumpMessagesOnce();
void WaitForNextFrame(TLoopPacing& pacing);

// "fps: %.2f / %.2f" with `decimalPoint` in place of the C locale's '.'.
// Writes at most `size` bytes including the NUL.
void FormatFrameRate(char* text, std::size_t size, double measured, double baseRate, const char* decimalPoint);
