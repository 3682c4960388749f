// Particle — particles that show themselves through a host scene object.
#pragma once

#include "ParticleBase.h"

// Mirrors the particle's state onto its host object, which it owns: freeing
// the particle removes the object from the scene.
class TGNodeParticle : public TParticleBase {
public:
    tsxGNODE Node = 0;

    TGNodeParticle() = default;
    TGNodeParticle(const TGNodeParticle&) = delete;
    TGNodeParticle& operator=(const TGNodeParticle&) = delete;
    ~TGNodeParticle() override;

    void Assign(const TParticleBase* Source) override;
    void Spawn() override;
    void Kill() override;
    void Step() override;
};

// Planes, pyramids, cubes, spheres and custom copies: a polyhedron node.
class TPolyParticle final : public TGNodeParticle {
public:
    void Step() override;
};

// A primitive of the metaball group; Node is the primitive.
class TMetaballParticle final : public TGNodeParticle {
public:
    tsxMETABALL Group = 0; // the group the primitive was created in
};
