// Export of a recording the size of the budget: 10,000 cubes keyed over 300
// frames (3,000,000 placement keys) with particles blinking in and out, as
// the record loop leaves them. The scene is built once; each iteration
// writes the whole file again.
#include "GltfExport.h"
#include "TsxHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kParticles = 10000;
constexpr int kFrames = 300;

// Cube i circles the z axis at radius i/1000, so cube 0 stays on the axis and the last runs about
// 10 units out, while all climb 0.02 a frame.
void BuildRecording()
{
    tsxhost::ResetScene();
    std::vector<tsxPOLYHEDRON> cubes;
    cubes.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 0.1f, 0.1f, 0.1f);
        tsxSceneAddObject(cube, 1);
        tsxGNodeCreateScript(cube);
        cubes.push_back(cube);
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        // The key calls below take no time argument, so the active time has to move before the
        // frame's keys are set.
        tsxAnimSetActiveTime(float(frame));
        for (int i = 0; i < kParticles; ++i) {
            const float t = 0.05f * frame + i;
            TVec3f location{std::cos(t) * i * 1e-3f, std::sin(t) * i * 1e-3f, 0.02f * frame};
            TVec3f rotation{0.1f * frame, 0.0f, 0.03f * i};
            tsxGNodeSetLocation(cubes[i], &location);
            tsxGNodeSetRotation(cubes[i], &rotation);
            tsxSobjSetFrame(cubes[i], tsxFRAME_PLACEMENT);
            // Each particle lives 60 frames, then rests hidden for 15.
            const int age = (frame + i) % 75;
            // Visibility is keyed only where it changes. Cube 10 is hidden at frame 50 (age 60)
            // and shown again at frame 65 (age 0); 300 frames hold four cycles of 75, giving each
            // cube eight such keys.
            if (age == 0 || age == 60) {
                if (age == 0)
                    tsxMNodeSetVisible(cubes[i]);
                else
                    tsxMNodeSetInvisible(cubes[i]);
                tsxSobjSetFrame(cubes[i], tsxFRAME_VISIBILITY);
            }
        }
    }
}

std::string OutputPath(const char* extension)
{
    // The process id keeps runs side by side from overwriting each other's file.
    return "/tmp/bench-export-" + std::to_string(getpid()) + "." + extension;
}

void ExportRecording(benchmark::State& state, const char* extension)
{
    static bool built = false;
    // Both benchmarks share this flag and the scene, so whichever runs first builds it, ahead of
    // the timed loop, and the scene must stay in the host for the other.
    if (!built) {
        BuildRecording();
        built = true;
    }
    const std::string path = OutputPath(extension);
    for (auto _ : state) {
        std::string error;
        if (!ExportGltf(path, {}, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        state.counters["file_MB"] = double(info.st_size) / (1 << 20);
    state.counters["keys"] = double(tsxhost::KeyCount());
    std::remove(path.c_str());
}

void BM_ExportRecordingGlb(benchmark::State& state) { ExportRecording(state, "glb"); }
void BM_ExportRecordingGltf(benchmark::State& state) { ExportRecording(state, "gltf"); }

BENCHMARK(BM_ExportRecordingGlb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportRecordingGltf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
