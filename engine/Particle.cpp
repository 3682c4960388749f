#include "Particle.h"

static_assert(sizeof(TPolyParticle) <= ParticleSlab::kBlockBytes &&
                  sizeof(TMetaballParticle) <= ParticleSlab::kBlockBytes,
              "every particle class fits a slab block");

namespace {

bool CanBeHidden(tsxGNODE node)
{
    return tsxIsMNode(node) == 1;
}

} // namespace

TGNodeParticle::~TGNodeParticle()
{
    if (Node != 0) {
        tsxSobjDelete(Node);
        Node = 0;
    }
}

// The node shows the new life state at once; its placement follows at the
// next step.
void TGNodeParticle::Assign(const TParticleBase* Source)
{
    TParticleBase::Assign(Source);
    if (CanBeHidden(Node)) {
        if (Alive)
            tsxMNodeSetVisible(Node);
        else
            tsxMNodeSetInvisible(Node);
    }
}

void TGNodeParticle::Spawn()
{
    TParticleBase::Spawn();
    if (CanBeHidden(Node))
        tsxMNodeSetVisible(Node);
    tsxGNodeSetRotation(Node, &Rotation);
    tsxGNodeSetLocation(Node, &Origin);
}

void TGNodeParticle::Kill()
{
    if (CanBeHidden(Node))
        tsxMNodeSetInvisible(Node);
    TParticleBase::Kill();
    tsxGNodeSetLocation(Node, &Position);
}

// Also after a killing step: the parked node then sits at Origin.
void TGNodeParticle::Step()
{
    TParticleBase::Step();
    tsxGNodeSetLocation(Node, &Position);
    tsxGNodeSetRotation(Node, &Rotation);
}

void TPolyParticle::Step()
{
    TGNodeParticle::Step();
}
