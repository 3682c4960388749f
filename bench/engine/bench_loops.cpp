// The preview and the record loop over clouds of live cubes with all three
// forces acting, on the simulated clock so that the busy wait costs nothing.
// Each run is 300 frames; the first of them gives every particle its life.
// Reported per particle and frame, nothing subtracted. The second argument
// switches the vortex on (its knob starts at zero, and a turn by zero costs
// no host call). Then the pool build that Start and Record begin with.
// The host is the plain build users run, which counts no calls; the tests
// pin the calls each loop makes.
#include "EngineTesting.h"
#include "Forces.h"
#include "ParticleCore.h"
#include "TickCount.h"
#include "TsxHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFramesPerRun = 300;

int framesLeft = 0;

void StopAfterFrames()
{
    if (--framesLeft <= 0)
        Running = false;
}

// Every particle is born in the first frame and lives through the run; the
// turbulence zone covers the whole cloud, so every particle draws its jolt.
void BuildCloud(int count, bool vortex)
{
    tsxhost::ResetScene();
    ResetEngineForTesting();
    edplatform::SetClockMode(edplatform::ClockMode::Simulated);
    GravityForce = new TGravity;
    GravityForce->Strength = 0.5;
    MagnetForce = new TMagnet;
    MagnetForce->Strength = 0.001;
    TurbulenceForce = new TTurbulent;
    TurbulenceForce->Strength = 0.01;
    TurbulenceForce->Radius = 1.0e6;
    Settings.Family = FamilyCode(ParticleFamily::Cubes);
    Settings.MaxCount = count;
    Settings.Size = 0.1f;
    Settings.Mass = 1.0f;
    Settings.LifeSpan = 1000000;
    Settings.Focus = 0.5f;
    Settings.Power = 0.05f;
    Settings.Rate = static_cast<float>(count);
    Settings.Spin = TVec3f{0.01f, 0.02f, 0.03f};
    Settings.Vortex = vortex ? 0.01f : 0.0f;
    Settings.StartColor = TColorRGBA{175, 0, 0, 175};
    EngineHooks.PumpMessages = &StopAfterFrames;
}

double RunTimed(void (*loop)())
{
    framesLeft = kFramesPerRun;
    const auto start = std::chrono::steady_clock::now();
    loop();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

double PeakRssMiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0.0;
    char line[256];
    double kib = 0.0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtod(line + 6, nullptr);
    std::fclose(status);
    return kib / 1024.0;
}

void RunLoop(benchmark::State& state, void (*loop)())
{
    const int count = static_cast<int>(state.range(0));
    BuildCloud(count, state.range(1) != 0);
    double nsPerParticle = 0.0;
    for (auto _ : state) {
        ResetPool();
        const double seconds = RunTimed(loop);
        state.SetIterationTime(seconds / kFramesPerRun);
        nsPerParticle += seconds * 1e9 / (double(kFramesPerRun) * count);
    }
    state.counters["ns_per_particle_frame"] = nsPerParticle / static_cast<double>(state.iterations());
    state.counters["host_MiB"] = static_cast<double>(tsxhost::HostMemoryBytes()) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    ResetEngineForTesting();
    tsxhost::ResetScene();
}

void BM_PreviewFrame(benchmark::State& state)
{
    RunLoop(state, &PreviewLoop);
}

// host_MiB of the 10,000 run is the memory the host holds for a recording
// of 10,000 particles over 300 frames.
void BM_RecordFrame(benchmark::State& state)
{
    RunLoop(state, &RecordLoop);
}

// ResetPool as Start and Record call it after an earlier run: the old pool
// of as many cubes goes, the new one is built. Reported per particle.
void BM_ResetPool(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BuildCloud(count, true);
    ResetPool();
    double usPerParticle = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ResetPool();
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        usPerParticle += seconds * 1e6 / count;
    }
    state.counters["us_per_particle"] = usPerParticle / static_cast<double>(state.iterations());
    ResetEngineForTesting();
    tsxhost::ResetScene();
}

} // namespace

void CloudSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"particles", "vortex"});
    b->ArgsProduct({{100, 1000, 10000}, {0, 1}});
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
}

BENCHMARK(BM_PreviewFrame)->Apply(CloudSizes);
BENCHMARK(BM_RecordFrame)->Apply(CloudSizes);
BENCHMARK(BM_ResetPool)->ArgName("particles")->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
