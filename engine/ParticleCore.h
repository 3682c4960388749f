// ParticleCore — what the tool panels and the particle engine share: the
// settings the controls write, the pool, the emitter, the metaball group,
// the run flag, the three forces, and the one random generator. All of it is
// library-global, zero at load, and lives until the library unloads.
#pragma once

#include "ParticleFamily.h"
#include "RandomState.h"
#include "TsxApi43.h"

#include <cstdint>
#include <vector>

class TParticleBase;
class TGravity;
class TMagnet;
class TTurbulent;

// The settings, in the order and widths the panels and the engine agree on.
struct TSettings {
    int32_t Family;       // a ParticleFamily code: 0 Metaballs, 1 Planes, 2 Pyramids, 3 Cubes, 4 Spheres, 5 Custom
    tsxSOBJ CustomSource; // the object Custom particles copy
    int32_t MaxCount;     // particles in the pool
    float Size;           // extent of each particle's object
    float Mass;
    int32_t LifeSpan; // frames
    float Focus;      // 1 - (Focus + FineFocus) is the spread of the emission cone
    float FineFocus;
    float Power; // birth speed, length units per frame
    float Rate;  // births per frame
    TVec3f Spin; // rotation added per frame about x, y, z
    float SpinJitter;
    float Vortex;       // vortex angle added per frame
    float VortexJitter; // held for its knob; nothing reads it
    TColorRGBA StartColor;
    TColorRGBA EndColor;
};

using TParticleList = std::vector<TParticleBase*>;

extern TSettings Settings;
extern TParticleList* ParticleList; // absent until the first ResetPool
extern tsxSOBJ Emitter;
extern tsxSOBJ MetaballGroup;
extern bool Running;
extern TGravity* GravityForce;
extern TMagnet* MagnetForce;
extern TTurbulent* TurbulenceForce;
extern const TVec3f ZeroVector;

// The one random generator: state 0 at load, never reseeded. Inline, as the
// turbulence draws six numbers per particle and frame.
inline void AdvanceRandom()
{
    RandomSeed = RandomSeed * 134775813u + 1u; // wraps modulo 2^32
}

// state / 2^32 rounded once to a float: the state rounded to a float and
// then scaled by 2^-32, which is exact (no result is below the normal range).
inline float RandomFloat()
{
    AdvanceRandom();
    return static_cast<float>(RandomSeed) * 0x1p-32f;
}

inline uint32_t RandomInt(uint32_t n)
{
    AdvanceRandom();
    return static_cast<uint32_t>((static_cast<uint64_t>(RandomSeed) * n) >> 32);
}

float Jitter(float s);
void JitterVector(TVec3f& v, float s);

TParticleBase* CreateParticle();
void ResetPool();
void RebuildPool();
void EmitParticle(TParticleBase* p);

void PreviewLoop();
void RecordLoop();

// While a recording runs, every particle that a rebuild adds to the pool is
// handed here once it has taken over any state, so that the recording keys
// it from time 0 as it keyed the particles it started with. Null otherwise.
extern void (*RecordingNewcomer)(TParticleBase* p);

// The engine reaches the panel only through these hooks, which the main
// panel installs when it is created. Any of them may be null: the loops then
// pump nothing, write no text, and treat the Color button as down.
struct TEngineHooks {
    void (*PumpMessages)() = nullptr;
    void (*SetStatusPanelText)(int panel, const char* text) = nullptr;
    void (*SetSimpleStatusText)(const char* text) = nullptr;
    bool (*ColorButtonDown)() = nullptr;
};
extern TEngineHooks EngineHooks;
