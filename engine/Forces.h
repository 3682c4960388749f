// Forces — gravity, the magnet and the turbulence zone. The magnet and the
// turbulence own a proxy object in the scene that marks where they act; the
// user places them by moving the proxy.
#pragma once

#include "ObjectBase.h"
#include "TsxApi43.h"

class TParticleBase;

class TForceBase : public TObject {
public:
    double Strength = 0.0;
    TVec3f Vector{};   // what gravity applied last; the others leave it alone
    tsxSOBJ Proxy = 0; // owned: deleted with the force

    TForceBase() = default;
    TForceBase(const TForceBase&) = delete;
    TForceBase& operator=(const TForceBase&) = delete;
    ~TForceBase() override;

    virtual void Apply(TParticleBase* Particle);

    void HideProxy();
    void ShowProxy();
};

// A uniform pull along -z, independent of mass.
class TGravity final : public TForceBase {
public:
    void Apply(TParticleBase* Particle) override;
};

// Inverse-square attraction (positive strength) or repulsion towards the proxy.
class TMagnet final : public TForceBase {
public:
    TMagnet(); // builds the proxy and hides it
    void Apply(TParticleBase* Particle) override;
    void CreateProxy();
};

// A random jolt of length Strength/10 for particles strictly inside Radius.
class TTurbulent final : public TForceBase {
public:
    double Radius = 0.0;

    TTurbulent(); // builds the proxy and hides it
    void Apply(TParticleBase* Particle) override;
    void CreateProxy();
};
