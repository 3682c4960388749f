// One engine frame through the real host library: for every particle the
// step, the three forces (the turbulence zone covering the whole cloud) and a
// new life for those that died. Drawing and the loops' pacing are not part of
// it. Reported per particle and frame.
#include "EngineTesting.h"
#include "Forces.h"
#include "ParticleBase.h"
#include "ParticleCore.h"
#include "TsxHost.h"

#include <benchmark/benchmark.h>

namespace {

void BuildLiveCubePool(int count)
{
    tsxhost::ResetScene();
    ResetEngineForTesting();
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    Settings.MaxCount = count;
    Settings.Size = 0.1f;
    Settings.Mass = 1.0f;
    Settings.LifeSpan = 100;
    Settings.Focus = 0.5f;
    Settings.Power = 0.05f;
    ResetPool();
    for (TParticleBase* p : *ParticleList)
        EmitParticle(p);

    GravityForce = new TGravity();
    GravityForce->Strength = 0.5;
    MagnetForce = new TMagnet();
    MagnetForce->Strength = 0.2;
    TurbulenceForce = new TTurbulent();
    TurbulenceForce->Strength = 0.05;
    TurbulenceForce->Radius = 1.0e9;
}

void EngineFrame()
{
    for (TParticleBase* p : *ParticleList) {
        if (!p->Alive)
            EmitParticle(p);
        p->Step();
        p->Force = ZeroVector;
        p->Acceleration = ZeroVector;
        MagnetForce->Apply(p);
        TurbulenceForce->Apply(p);
        GravityForce->Apply(p);
    }
}

void BM_EngineFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BuildLiveCubePool(count);
    for (auto _ : state) {
        EngineFrame();
        benchmark::ClobberMemory();
    }
    const double particles = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(particles));
    // Shown as time per particle and frame (for instance "95n" for 95 ns).
    state.counters["per_particle"] =
        benchmark::Counter(particles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ResetEngineForTesting();
    tsxhost::ResetScene();
}

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
