/*
 * Returns the engine's global state to its starting values between runs, and lets a caller read or
 * set the random seed to repeat a sequence.
 */
#include "EngineTesting.h"

#include "Forces.h"
#include "MaterialSlots.h"
#include "ParticleBase.h"
#include "ParticleCore.h"
#include "RandomState.h"

namespace {

template <typename T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

void ResetEngineForTesting()
{
    // The list holds plain pointers, so the particles go before it; cleared pointers make a second
    // call harmless.
    if (ParticleList != nullptr) {
        for (TParticleBase* p : *ParticleList)
            delete p;
    }
    DeleteAndClear(ParticleList);
    DeleteAndClear(GravityForce);
    DeleteAndClear(MagnetForce);
    DeleteAndClear(TurbulenceForce);
    Settings = TSettings{};
    Emitter = 0;
    MetaballGroup = 0;
    Running = false;
    MaterialA = MaterialB = MaterialC = 0;
    EngineHooks = TEngineHooks{};
    RandomSeed = 0;
}

uint32_t RandomStateForTesting()
{
    return RandomSeed;
}

void SetRandomStateForTesting(uint32_t state)
{
    RandomSeed = state;
}
