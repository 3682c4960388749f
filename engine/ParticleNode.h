// ParticleNode — a pool particle's node and material as both loops look
// them up, and the settings every particle takes each frame.
// It runs for every particle and frame, so it is inline: a call for each
// would cost as much as some of the host calls it makes.
#pragma once

#include "Particle.h"
#include "ParticleCore.h"
#include "TsxApi43.h"

// The node that shows a pool particle. Every particle the pool and the
// shatter make shows itself through a node, so the pool holds
// TGNodeParticles only; a checked cast here would cost as much as a force.
inline tsxGNODE NodeOf(TParticleBase* p)
{
    return static_cast<TGNodeParticle*>(p)->Node;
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
