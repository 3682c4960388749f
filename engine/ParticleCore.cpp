// ParticleCore — the shared state, the random generator, and the pool: how
// particles are made, rebuilt and given new lives.
#include "ParticleCore.h"

#include "Forces.h"
#include "Particle.h"
#include "RandomState.h"

#include <algorithm>
#include <cstddef>
#include <numbers>

TSettings Settings{};
TParticleList* ParticleList = nullptr;
tsxSOBJ Emitter = 0;
tsxSOBJ MetaballGroup = 0;
bool Running = false;
TGravity* GravityForce = nullptr;
TMagnet* MagnetForce = nullptr;
TTurbulent* TurbulenceForce = nullptr;
const TVec3f ZeroVector{0.0f, 0.0f, 0.0f};
TEngineHooks EngineHooks{};
void (*RecordingNewcomer)(TParticleBase* p) = nullptr;

uint32_t RandomSeed = 0;

namespace {

TVec3f UniformVector(float s)
{
    return TVec3f{s, s, s};
}

tsxTXMX3f IdentityTransform()
{
    tsxTXMX3f m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
    return m;
}

// Families other than Metaballs get a polyhedron added to the scene; any
// unknown family falls back to the cube.
tsxGNODE CreateFamilyPolyhedron(TVec3f size)
{
    tsxGNODE node = 0;
    switch (static_cast<ParticleFamily>(Settings.Family)) {
    case ParticleFamily::Planes:
        node = tsxCreatePlane(1, 1);
        break;
    case ParticleFamily::Spheres:
        node = tsxCreateSphere(6, 4, size.x);
        break;
    case ParticleFamily::Custom:
        tsxGNodeCopy(Settings.CustomSource, &node);
        break;
    default:
        node = tsxCreateCube(1, size.x, size.y, size.z);
        break;
    }
    tsxSceneAddObject(node, 1);
    return node;
}

void ReplaceMetaballGroup()
{
    // The deleted group's handle must not survive a refused creation: the
    // pool would take its dead primitives for current ones.
    if (MetaballGroup != 0) {
        tsxSobjDelete(MetaballGroup);
        MetaballGroup = 0;
    }
    tsxMetaballCreate(&MetaballGroup);
    tsxSceneAddObject(MetaballGroup, 1);
}

TParticleBase* CreateDeadParticle()
{
    TParticleBase* p = CreateParticle();
    p->Kind = Settings.Family;
    p->Kill();
    return p;
}

// Replacing the metaball group deletes the group the pool's metaball
// particles were made in, so their primitives must not be used again: such a
// particle counts as not of the current family, and the rebuild replaces it by
// one made in the new group that takes over its state.
bool BelongsToCurrentFamily(const TParticleBase* p)
{
    if (p->Kind != Settings.Family)
        return false;
    if (const auto* ball = dynamic_cast<const TMetaballParticle*>(p))
        return ball->Group == MetaballGroup;
    return true;
}

void EnsureParticleList()
{
    if (ParticleList == nullptr)
        ParticleList = new TParticleList();
}

// One random turn of the velocity about a world axis, within the focus cone.
void TurnWithinFocus(TVec3f& velocity, TVec3f axis)
{
    const float sign = 2.0f * static_cast<float>(RandomInt(2)) - 1.0f;
    // The sum of the two single values is kept exact: at the top of both knobs
    // the spread is a tiny negative number, not zero.
    const long double spread = sign * (1.0L - (static_cast<long double>(Settings.Focus) + Settings.FineFocus));
    const long double r = RandomFloat() * spread;
    const float theta = static_cast<float>(std::numbers::pi * static_cast<double>(r));
    TVec3f point = ZeroVector;
    tsxTXMX3f m = IdentityTransform();
    tsxMakeRotMx3f(&point, &axis, theta, &m, 0);
    tsxTransformVect3f(&velocity, &velocity, &m);
}

} // namespace

float Jitter(float s)
{
    const long double a = static_cast<long double>(RandomFloat()) * s;
    const long double b = static_cast<long double>(RandomFloat()) * s;
    return static_cast<float>(a - b);
}

void JitterVector(TVec3f& v, float s)
{
    v.x = v.x * Jitter(s);
    v.y = v.y * Jitter(s);
    v.z = v.z * Jitter(s);
}

TParticleBase* CreateParticle()
{
    const TVec3f size = UniformVector(Settings.Size);
    TGNodeParticle* p = nullptr;
    if (IsFamily(Settings.Family, ParticleFamily::Metaballs)) {
        auto* ball = new TMetaballParticle();
        tsxMetaballPrimitiveCreate(MetaballGroup, &ball->Node, 0);
        ball->Group = MetaballGroup;
        p = ball;
    } else {
        p = new TPolyParticle();
        p->Node = CreateFamilyPolyhedron(size);
    }
    p->Mass = Settings.Mass;
    p->LifeSpan = Settings.LifeSpan;
    p->Size = size;
    tsxGNodeSetSize(p->Node, &p->Size);
    return p;
}

void ResetPool()
{
    EnsureParticleList();
    try {
        for (TParticleBase*& p : *ParticleList) {
            delete p;
            p = nullptr;
        }
    } catch (...) {
        // Freeing stops where it failed; the pool is rebuilt all the same.
    }
    ParticleList->clear();

    if (Emitter == 0) {
        Emitter = tsxCreatePlane(1, 1);
        TVec3f unit = UniformVector(1.0f);
        tsxGNodeSetSize(Emitter, &unit);
        tsxSceneAddObject(Emitter, 1);
    }
    if (IsFamily(Settings.Family, ParticleFamily::Metaballs))
        ReplaceMetaballGroup();

    for (int32_t i = 0; i < Settings.MaxCount; ++i)
        ParticleList->push_back(CreateDeadParticle());
}

void RebuildPool()
{
    try {
        EnsureParticleList();
        TParticleList& list = *ParticleList;
        if (IsFamily(Settings.Family, ParticleFamily::Metaballs))
            ReplaceMetaballGroup();

        const std::size_t oldCount = list.size();
        const std::size_t newCount = static_cast<std::size_t>(std::max(Settings.MaxCount, 0));
        for (std::size_t i = newCount; i < oldCount; ++i) {
            delete list[i];
            list[i] = nullptr;
        }
        list.resize(newCount, nullptr);

        for (std::size_t i = 0; i < newCount; ++i) {
            TParticleBase* old = list[i];
            if (old != nullptr && BelongsToCurrentFamily(old))
                continue;
            TParticleBase* fresh = CreateDeadParticle();
            if (old != nullptr)
                fresh->Assign(old);
            list[i] = fresh;
            if (RecordingNewcomer != nullptr)
                RecordingNewcomer(fresh);
            delete old;
        }
    } catch (...) {
        // The pool stays as far as the rebuild got.
    }
}

void EmitParticle(TParticleBase* p)
{
    auto* nodeParticle = dynamic_cast<TGNodeParticle*>(p);
    const tsxGNODE node = nodeParticle != nullptr ? nodeParticle->Node : 0;

    p->Size = UniformVector(Settings.Size);
    tsxGNodeSetSize(node, &p->Size);
    tsxGNodeGetLocation(Emitter, &p->Origin);
    p->Acceleration = ZeroVector;
    p->Force = ZeroVector;
    p->Rotation = ZeroVector;

    p->Spin = Settings.Spin;
    if (Settings.SpinJitter != 0.0f)
        JitterVector(p->Spin, Settings.SpinJitter);

    p->Axis = TVec3f{0.0f, 0.0f, 1.0f};
    tsxTXMX3f emitterTransform = IdentityTransform();
    tsxGNodeGetPureTransform(Emitter, &emitterTransform);
    tsxRotateVect3f(&p->Axis, &p->Axis, &emitterTransform);

    p->VortexAngle = 0.0f;
    p->VortexRate = Settings.Vortex;

    p->Velocity = p->Axis;
    TurnWithinFocus(p->Velocity, TVec3f{0.0f, 1.0f, 0.0f});
    TurnWithinFocus(p->Velocity, TVec3f{1.0f, 0.0f, 0.0f});
    tsxNormalize3f(&p->Velocity);
    tsxMulScalar3f(&p->Velocity, Settings.Power);

    p->Spawn();
}
