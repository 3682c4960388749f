/*
 * Turns each force into a change on one particle per call: gravity adds to its acceleration, the
 * magnet to its force, and turbulence shifts its position directly. The magnet and the turbulence
 * act from a scene object that their constructors create and hide. Nothing here clears Force or
 * Acceleration, so the caller must zero them between frames or the pulls pile up.
 */
#include "Forces.h"

#include "ParticleBase.h"
#include "ParticleCore.h"

namespace {

// Adds the freshly made shape to the scene, places it and paints it through a
// temporary material, which the host copies onto the object.
tsxSOBJ PlaceProxy(tsxSOBJ shape, TVec3f location, TColorRGBA colour)
{
    // A shape the host could not make passes through as 0, which leaves Proxy at 0 and turns Apply
    // into a no-op.
    if (shape == 0)
        return 0;
    tsxSceneAddObject(shape, 1);
    tsxGNodeSetLocation(shape, &location);
    const tsxMATERIAL paint = tsxMaterialCreate();
    if (paint != 0) {
        tsxMaterialSetColor(paint, &colour);
        tsxPolyhPaint(shape, paint);
        tsxMaterialDestroy(paint);
    }
    return shape;
}

TVec3f ProxyLocation(tsxSOBJ proxy)
{
    TVec3f location{};
    tsxGNodeGetLocation(proxy, &location);
    return location;
}

} // namespace

TForceBase::~TForceBase()
{
    if (Proxy != 0)
        tsxSobjDelete(Proxy);
}

void TForceBase::Apply(TParticleBase*) {}

void TForceBase::HideProxy()
{
    if (Proxy != 0)
        tsxMNodeSetInvisible(Proxy);
}

void TForceBase::ShowProxy()
{
    if (Proxy != 0)
        tsxMNodeSetVisible(Proxy);
}

void TGravity::Apply(TParticleBase* Particle)
{
    // A Strength of 0.5 adds -0.001 to z on each call.
    Vector = TVec3f{0.0f, 0.0f, static_cast<float>(Strength / -500.0f)};
    tsxAddVec3f(&Particle->Acceleration, &Vector);
}

TMagnet::TMagnet()
{
    CreateProxy();
    HideProxy();
}

void TMagnet::CreateProxy()
{
    if (Proxy == 0)
        Proxy = PlaceProxy(tsxCreateCube(1, 0.3f, 0.3f, 0.3f), TVec3f{1.0f, 1.0f, 1.0f}, TColorRGBA{128, 128, 0, 128});
}

// The proxy is asked for its location on every call, so a proxy the user
// moves takes effect at once.
void TMagnet::Apply(TParticleBase* Particle)
{
    if (Proxy == 0)
        return;
    TVec3f pull = ProxyLocation(Proxy);
    // Taken while pull still holds the proxy's location; the subtraction below turns it into a
    // direction. The 0.001 stands in for zero to keep the division finite. Strength 0.2 at
    // distance 2 gives a pull of 0.05.
    double distance = tsxDistanceToPoint3f(&Particle->Position, &pull);
    if (distance == 0.0)
        distance = 0.001;
    tsxSubVec3f(&pull, &Particle->Position);
    tsxNormalize3f(&pull);
    tsxMulScalar3f(&pull, static_cast<float>(1.0 * Strength / distance / distance));
    tsxAddVec3f(&Particle->Force, &pull);
}

TTurbulent::TTurbulent()
{
    CreateProxy();
    HideProxy();
}

void TTurbulent::CreateProxy()
{
    if (Proxy == 0)
        Proxy = PlaceProxy(tsxCreateSphere(12, 10, 0.3f), TVec3f{0.0f, 0.0f, 1.0f}, TColorRGBA{128, 0, 0, 16});
}

// Only particles strictly inside the radius draw random numbers.
void TTurbulent::Apply(TParticleBase* Particle)
{
    if (Proxy == 0)
        return;
    TVec3f centre = ProxyLocation(Proxy);
    const double distance = tsxDistanceToPoint3f(&centre, &Particle->Position);
    // With the default Radius of 0 every particle leaves here.
    if (distance >= Radius)
        return;
    // Separate statements fix the order of the six draws, which the operands of a subtraction
    // would not, so a given seed repeats the same jolt.
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    const float r3 = RandomFloat();
    const float r4 = RandomFloat();
    const float r5 = RandomFloat();
    const float r6 = RandomFloat();
    TVec3f jolt{static_cast<float>(static_cast<double>(r1) - r2), static_cast<float>(static_cast<double>(r3) - r4),
                static_cast<float>(static_cast<double>(r5) - r6)};
    tsxNormalize3f(&jolt);
    tsxMulScalar3f(&jolt, static_cast<float>(Strength * 0.1));
    tsxAddVec3f(&Particle->Position, &jolt);
}
