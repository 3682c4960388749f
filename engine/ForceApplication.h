// ForceApplication — the forces as both loops apply them to a particle: the
// magnet, the turbulence and gravity on its velocity, and the vortex turn of
// its node.
// It runs for every particle and frame, so it is inline: a call for each
// would cost as much as some of the host calls it makes.
#pragma once

#include "Forces.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "TsxApi43.h"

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
