#include "ParticleBase.h"

void TParticleBase::Assign(const TParticleBase* Source)
{
    // Kind stays: it says what this particle was created for.
    Origin = Source->Origin;
    Mass = Source->Mass;
    Size = Source->Size;
    Position = Source->Position;
    Rotation = Source->Rotation;
    Velocity = Source->Velocity;
    Acceleration = Source->Acceleration;
    Force = Source->Force;
    Spin = Source->Spin;
    LifeSpan = Source->LifeSpan;
    Age = Source->Age;
    Alive = Source->Alive;
    Axis = Source->Axis;
    VortexAngle = Source->VortexAngle;
    VortexRate = Source->VortexRate;
}

void TParticleBase::Spawn()
{
    Age = 0;
    Position = Origin;
    Alive = true;
}

void TParticleBase::Kill()
{
    // Age keeps its value until the next life, so the last frame can be told.
    Position = Origin;
    Alive = false;
}

// Semi-implicit Euler with a time step of one frame: the velocity first, then
// the position with the new velocity. Force and Acceleration are left for the
// loops to clear.
void TParticleBase::Step()
{
    TVec3f f = Force;
    if (Mass != 0.0)
        tsxMulScalar3f(&f, static_cast<float>(1.0 / Mass));
    tsxAddVec3f(&f, &Acceleration);
    tsxAddVec3f(&Velocity, &f);
    tsxAddVec3f(&Position, &Velocity);
    tsxAddVec3f(&Rotation, &Spin);
    VortexAngle = VortexAngle + VortexRate;
    Age = Age + 1;
    if (Age > LifeSpan)
        Kill();
}
