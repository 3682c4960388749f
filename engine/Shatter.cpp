#include "Shatter.h"

#include "Decimate.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "Utils.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int32_t kCopyPreviousChance = 70; // out of RandomInt(100)

bool IsPolyhedron(tsxSOBJ obj)
{
    return obj != 0 && (tsxSobjGetType(obj) & 0xFF) == tsxTYPE_POLYHEDRON;
}

void EmptyPool()
{
    if (!ParticleList)
        ParticleList = new TParticleList;
    FreeListObjects(ParticleList);
    ParticleList->clear();
}

// The slabs burst apart where the object stands: each starts alive at its
// face with a small random drift, often the drift of the face before it, and
// from then on lives and is reborn like any particle of the preview.
void StartSlab(TGNodeParticle& slab, const TGNodeParticle* previousFace)
{
    TVec3f drift{RandomFloat(), RandomFloat(), RandomFloat()};
    tsxMulScalar3f(&drift, 0.03f);
    tsxAddVec3f(&slab.Velocity, &drift);
    tsxGNodeGetLocation(slab.Node, &slab.Position);
    SetVec3f(slab.Force, 0.0f, 0.0f, -0.1f);
    slab.Mass = 100.0;
    const bool copyPrevious = static_cast<int32_t>(RandomInt(100)) < kCopyPreviousChance;
    if (copyPrevious && previousFace)
        slab.Velocity = previousFace->Velocity;
    slab.Origin = slab.Position;
    slab.LifeSpan = Settings.LifeSpan;
    slab.Age = 0;
    SetVec3f(slab.Axis, 0.0f, 0.0f, 1.0f);
    slab.Alive = true;
    if (tsxIsMNode(slab.Node) == 1)
        tsxMNodeSetVisible(slab.Node);
}

void ShowProgress(int32_t face)
{
    if (!EngineHooks.SetSimpleStatusText)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "Face: %d", static_cast<int>(face));
    EngineHooks.SetSimpleStatusText(text);
}

// A face that gives no slab gets no particle; the face after it then has no
// predecessor to take its drift from.
void BuildSlabs(tsxPOLYHEDRON sel)
{
    const int32_t faces = tsxPolyhGetNbrFaces(sel);
    const TGNodeParticle* previousFace = nullptr;
    for (int32_t i = 0; i < faces; ++i) {
        TVec3f normal{}, center{};
        const tsxPOLYHEDRON solid = FaceToSolid(sel, i, normal, center);
        if (solid == 0) {
            previousFace = nullptr;
            ShowProgress(i);
            continue;
        }
        auto slab = std::make_unique<TGNodeParticle>();
        slab->Node = solid;
        StartSlab(*slab, previousFace);
        previousFace = slab.get();
        ParticleList->push_back(slab.release());
        ShowProgress(i);
    }
}

} // namespace

void ShatterSelection()
{
    const tsxSOBJ sel = tsxGetCurrentSelection();
    if (!IsPolyhedron(sel))
        return;
    EmptyPool();
    BuildSlabs(sel);
    tsxMNodeSetInvisible(sel);
    Running = true;
    PreviewLoop();
    tsxMNodeSetVisible(sel);
    EmptyPool();
    tsxSelectSobj(sel, 0, 0);
    tsxAViewRefresh();
}
