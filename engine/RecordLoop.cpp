// The recording: the particle system run frame by frame into the host's
// animation. Frame k is keyed at active time k; every particle is painted with
// material A at the start, takes material C at each birth and material B in
// the last frame of each life.
#include "ForceApplication.h"
#include "LoopPacing.h"
#include "MaterialSlots.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "ParticleNode.h"
#include "Utils.h"

namespace {

// Replaces the particle material's shader values with the slot's, fixes the
// colour they give, and keys it.
void KeyMaterialFrom(tsxMATERIAL slot, tsxMATERIAL material)
{
    CopyMaterialShaders(slot, material);
    tsxMaterialFixColor(material);
    tsxSobjSetFrame(material, tsxFRAME_MATERIAL);
}

// Time 0 records every particle as ResetPool left it: dead, hidden, at the
// world origin, painted with material A whatever it holds.
void KeyStart()
{
    const std::size_t count = ParticleList ? ParticleList->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        TParticleBase* p = (*ParticleList)[i];
        if (!p)
            continue;
        const tsxGNODE node = NodeOf(p);
        tsxGNodeCreateScript(node);
        tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
        tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
        tsxPolyhPaint(node, MaterialA);
    }
}

// The frame the recording keys next; read by KeyNewcomer between frames.
uint32_t NextFrame = 0;

// A particle that a rebuild adds while the recording runs has no keys: left
// so, a player would show it from time 0 wherever its first key puts it. It
// is keyed at time 0 as the start keys every particle (hidden, at the origin
// where it was made, painted with material A); one that took over a live
// particle is keyed visible again at the next frame, where its flight goes on.
void KeyNewcomer(TParticleBase* p)
{
    const tsxGNODE node = NodeOf(p);
    const bool alive = p->Alive;
    tsxAnimSetActiveTime(0.0f);
    tsxGNodeCreateScript(node);
    if (alive)
        tsxMNodeSetInvisible(node);
    tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
    tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
    tsxPolyhPaint(node, MaterialA);
    tsxAnimSetActiveTime(static_cast<float>(NextFrame));
    if (alive) {
        tsxMNodeSetVisible(node);
        tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
    }
}

// Installs KeyNewcomer for the length of a recording, whatever ends it.
struct NewcomerKeying {
    NewcomerKeying() { RecordingNewcomer = &KeyNewcomer; }
    ~NewcomerKeying() { RecordingNewcomer = nullptr; }
    NewcomerKeying(const NewcomerKeying&) = delete;
    NewcomerKeying& operator=(const NewcomerKeying&) = delete;
};

// A newborn is keyed where it is born, before any step. A particle without a
// material (a metaball primitive) gets no key in its birth frame.
void KeyBirth(tsxGNODE node, tsxMATERIAL material)
{
    if (material == 0)
        return;
    if (MaterialC != 0)
        KeyMaterialFrom(MaterialC, material);
    tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
    tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
}

// Unlike the preview, the forces act before the step, in this same frame.
void RecordFlight(TParticleBase* p, tsxGNODE node, TVec3f& emitterAt)
{
    ApplyForces(p);
    p->Step();
    TurnAboutAxis(node, emitterAt, p);
    p->Force = ZeroVector;
    p->Acceleration = ZeroVector;
    if (p->Age == p->LifeSpan) {
        const tsxMATERIAL material = MaterialB != 0 ? MaterialOfNode(node) : 0;
        if (material != 0)
            KeyMaterialFrom(MaterialB, material);
    } else if (!p->Alive) {
        tsxSobjSetFrame(node, tsxFRAME_VISIBILITY);
    }
    tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
}

void RecordParticle(TParticleBase* p, TLoopPacing& pacing, TVec3f& emitterAt)
{
    TakeFrameSettings(p);
    // The material lookups change nothing; they are made only where a
    // material key may follow.
    if (p->Alive) {
        RecordFlight(p, NodeOf(p), emitterAt);
    } else if (TakeBirth(pacing)) {
        EmitParticle(p);
        const tsxGNODE node = NodeOf(p);
        KeyBirth(node, MaterialOfNode(node));
    }
}

void RecordFrame(TLoopPacing& pacing, uint32_t& frame)
{
    tsxAnimSetActiveTime(static_cast<float>(frame));
    pacing.Allowance += Settings.Rate;
    // Only births and the vortex centre follow the emitter: particles in
    // flight are not carried along.
    TVec3f emitterAt = ZeroVector;
    tsxGNodeGetLocation(Emitter, &emitterAt);
    const std::size_t count = ParticleList ? ParticleList->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (TParticleBase* p = (*ParticleList)[i])
            RecordParticle(p, pacing, emitterAt);
    }
    frame += 1;
    NextFrame = frame;
    FinishFrame(pacing);
}

// Each particle still in flight gets its end-of-life material at the time its
// life would end, one frame after the frame where the loop would have keyed it.
void KeyEndsOfLife(uint32_t frames)
{
    if (MaterialB == 0)
        return;
    const std::size_t count = ParticleList ? ParticleList->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        TParticleBase* p = (*ParticleList)[i];
        if (!p || !p->Alive)
            continue;
        const tsxMATERIAL material = MaterialOfNode(NodeOf(p));
        if (material == 0)
            continue;
        const auto time = static_cast<int32_t>(int64_t{p->LifeSpan} + frames - p->Age);
        tsxAnimSetActiveTime(static_cast<float>(time));
        KeyMaterialFrom(MaterialB, material);
    }
}

} // namespace

// Any failure ends the recording quietly, keeping the keys written so far;
// the play mode goes back to 0 in every case. Running keeps its value.
void RecordLoop()
{
    try {
        TLoopPacing pacing;
        StartPacing(pacing);
        tsxAnimSetPlayMode(0);
        tsxAnimSetActiveTime(0.0f);
        KeyStart();
        uint32_t frame = 0;
        NextFrame = 0;
        const NewcomerKeying newcomers;
        Running = true;
        while (Running)
            RecordFrame(pacing, frame);
        KeyEndsOfLife(frame);
    } catch (...) {
    }
    tsxAnimSetPlayMode(0);
}
