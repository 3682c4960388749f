// ParticleBase — the physical state of one particle and its integration step,
// independent of anything shown in the scene.
#pragma once

#include "ObjectBase.h"
#include "ParticleSlab.h"
#include "TsxApi43.h"

#include <cstdint>

class TParticleBase : public TObject {
public:
    // Every field starts at zero: a new particle is dead and at rest at the
    // world origin.
    int32_t Kind = 0;  // the family the particle was created for
    TVec3f Origin{};   // birth position; a dead particle is parked here
    double Mass = 0.0; // 0 means the force acts as if the mass were 1
    TVec3f Size{};
    TVec3f Position{};
    TVec3f Rotation{};
    TVec3f Velocity{};     // displacement per frame
    TVec3f Acceleration{}; // gathered for the next step, not scaled by mass
    TVec3f Force{};        // gathered for the next step, divided by Mass
    TVec3f Spin{};         // added to Rotation every step
    int32_t LifeSpan = 0;  // frames
    int32_t Age = 0;       // steps taken in the current life
    bool Alive = false;
    TVec3f Axis{}; // emission direction; the vortex turns about it
    float VortexRate = 0.0f;
    float VortexAngle = 0.0f;

    TParticleBase() = default;

    static void* operator new(std::size_t bytes) { return ParticleSlab::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { ParticleSlab::Release(block, bytes); }

    virtual void Assign(const TParticleBase* Source);
    virtual void Spawn();
    virtual void Kill();
    virtual void Step();
};

// 1 / mass in double, passed on as a single. Every particle of a frame has
// the settings' mass, so the last quotient is kept rather than divided anew.
inline float InverseMass(double mass)
{
    static double lastMass = 1.0;
    static float lastInverse = 1.0f;
    if (mass != lastMass) {
        lastInverse = static_cast<float>(1.0 / mass);
        lastMass = mass;
    }
    return lastInverse;
}

// Semi-implicit Euler with a time step of one frame: the velocity first, then
// the position with the new velocity. Force and Acceleration are left for the
// loops to clear. Inline, so that the node particles' steps take it in.
inline void TParticleBase::Step()
{
    TVec3f f = Force;
    if (Mass != 0.0)
        tsxMulScalar3f(&f, InverseMass(Mass));
    tsxAddVec3f(&f, &Acceleration);
    tsxAddVec3f(&Velocity, &f);
    tsxAddVec3f(&Position, &Velocity);
    tsxAddVec3f(&Rotation, &Spin);
    VortexAngle = VortexAngle + VortexRate;
    Age = Age + 1;
    if (Age > LifeSpan)
        Kill();
}
