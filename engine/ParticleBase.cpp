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
