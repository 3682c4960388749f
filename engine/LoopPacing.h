// LoopPacing — what the preview and the record loop share: the run values
// they start from, the birth allowance, the redraw, the frame-rate readout,
// the message pump, the wait for the next frame time, and the few per-particle
// lookups both make (node, material, forces).
#pragma once

#include "Forces.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "TsxApi43.h"

#include <cstddef>
#include <cstdint>

struct TLoopPacing {
    float BaseRate = 0;     // the host's base frame rate, read once per run
    double Period = 0;      // milliseconds between two frame starts
    // The deadline is kept as an offset from a tick of the run, so that the
    // wait compares unsigned 32-bit differences and a wrap of the counter
    // neither stalls it nor lets frames through early.
    uint32_t DeadlineBase = 0;
    double DeadlineOffset = 0;
    double Allowance = 0;   // births allowed so far
    double Births = 0;      // births made so far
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
void FormatFrameRate(char* text, std::size_t size, double measured, double baseRate,
                     const char* decimalPoint);

// dividend / divisor truncated toward zero, as integer division gives it
// (INT32_MIN / -1 wraps to INT32_MIN); divisor not 0. Through one double
// division: a 64-bit integer division for each of the colour ramp's four
// channels would cost more than the rest of the colour. It is exact: a
// quotient that is a whole number comes out whole, and any other lies at
// least 1/|divisor| from the next whole number, far more than the rounding
// of a double near a quotient below 2^31 in size could bridge.
inline int32_t TruncatingQuotient(int32_t dividend, int32_t divisor)
{
    const double quotient = static_cast<double>(dividend) / static_cast<double>(divisor);
    return static_cast<int32_t>(static_cast<int64_t>(quotient));
}

// What follows runs for every particle and frame, so it is inline: a call
// for each would cost as much as some of the host calls it makes.

// Whether the panel's Color button is down; down when no panel is attached.
inline bool ColorRampOn()
{
    return EngineHooks.ColorButtonDown == nullptr || EngineHooks.ColorButtonDown();
}

// The node that shows a pool particle. Every particle the pool and the
// shatter make shows itself through a node, so the pool holds
// TGNodeParticles only; a checked cast here would cost as much as a force.
inline tsxGNODE NodeOf(TParticleBase* p)
{
    return static_cast<TGNodeParticle*>(p)->Node;
}

// The vortex turn: the node about the line through `center` along the
// particle's axis by its accumulated vortex angle. A turn by zero would leave
// the object exactly where its step placed it, so it is not asked of the
// host: with the vortex knob untouched that saves the dearest host call of
// the frame.
inline void TurnAboutAxis(tsxGNODE node, TVec3f& center, TParticleBase* p)
{
    if (p->VortexAngle != 0.0f)
        tsxGNodeRotate(node, &center, &p->Axis, p->VortexAngle, 0);
}

// Every particle takes the settings' mass and life span each frame. They
// are written only where they differ: a frame visits every dead particle of
// the pool too, and unchanged cache lines need not be written back.
inline void TakeFrameSettings(TParticleBase* p)
{
    const double mass = Settings.Mass;
    if (p->Mass != mass)
        p->Mass = mass;
    if (p->LifeSpan != Settings.LifeSpan)
        p->LifeSpan = Settings.LifeSpan;
}

// The particle's own material when its node is a polyhedron, else 0.
inline tsxMATERIAL MaterialOfNode(tsxGNODE node)
{
    if ((tsxSobjGetType(node) & 0xFF) != tsxTYPE_POLYHEDRON)
        return 0;
    return tsxPolyhGetIndexedMaterial(node, 0);
}

// Calls the magnet and the turbulence when they exist, then gravity. Gravity
// is always built with the other two by the main panel; a run without it
// (the engine driven alone) simply has no gravity rather than calling
// through an empty reference.
inline void ApplyForces(TParticleBase* p)
{
    if (MagnetForce)
        MagnetForce->Apply(p);
    if (TurbulenceForce)
        TurbulenceForce->Apply(p);
    if (GravityForce)
        GravityForce->Apply(p);
}
