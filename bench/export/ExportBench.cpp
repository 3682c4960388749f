// Export of a recording the size of the budget: 10,000 cubes keyed over 300
// frames (3,000,000 placement keys) with particles moving and turning every
// frame and blinking in and out, as the record loop leaves them. The scene
// is built once; each iteration writes the whole file again.
//
// Reported per placement key: the time of an export (ns_per_key) and the
// file's size (bytes_per_key). Memory: the process's resident size after the
// recording (rss_after_recording_MiB), the peak resident size during an
// export (export_peak_MiB: the peak is reset before each export), and their
// ratio (peak_ratio), the largest any export has reached so far in the
// process, so the first export, which also has the host build its index of
// the keys, counts.
#include "GltfExport.h"
#include "TsxHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kParticles = 10000;
constexpr int kFrames = 300;
constexpr double kPlacementKeys = double(kParticles) * kFrames;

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

double StatusMiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0.0;
    char line[256];
    double kib = 0.0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kib = std::strtod(line + length, nullptr);
    std::fclose(status);
    return kib / 1024.0;
}

// From here on the peak resident size (VmHWM) starts again from the present one.
void ResetPeak()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

std::string OutputPath(const char* extension)
{
    // The process id keeps runs side by side from overwriting each other's file.
    return "/tmp/bench-export-" + std::to_string(getpid()) + "." + extension;
}

// The export's files: the .gltf and the .bin it names, or the .glb.
double FileBytes(const std::string& path)
{
    namespace fs = std::filesystem;
    double bytes = 0;
    const fs::path file(path);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name == file.filename().string() || (name.rfind(file.stem().string() + ".", 0) == 0 &&
                                                 name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0))
            bytes += double(entry.file_size(ignored));
    }
    return bytes;
}

void RemoveFiles(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::error_code ignored;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name == file.filename().string() || (name.rfind(file.stem().string() + ".", 0) == 0 &&
                                                 name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0))
            doomed.push_back(entry.path());
    }
    for (const fs::path& p : doomed)
        fs::remove(p, ignored);
}

double rssAfterRecording = 0;
double peakRatio = 0;
double peakMiB = 0;

void ExportRecording(benchmark::State& state, const char* extension)
{
    if (rssAfterRecording == 0) {
        BuildRecording();
        rssAfterRecording = StatusMiB("VmRSS:");
    }
    const std::string path = OutputPath(extension);
    double seconds = 0;
    for (auto _ : state) {
        ResetPeak();
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const bool exported = ExportGltf(path, {}, error);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!exported) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        peakMiB = std::max(peakMiB, StatusMiB("VmHWM:"));
        peakRatio = std::max(peakRatio, peakMiB / rssAfterRecording);
    }
    state.counters["ns_per_key"] = seconds / double(state.iterations()) / kPlacementKeys * 1e9;
    state.counters["bytes_per_key"] = FileBytes(path) / kPlacementKeys;
    state.counters["file_MB"] = FileBytes(path) / 1e6;
    state.counters["rss_after_recording_MiB"] = rssAfterRecording;
    state.counters["export_peak_MiB"] = peakMiB;
    state.counters["peak_ratio"] = peakRatio;
    RemoveFiles(path);
}

void BM_ExportRecordingGlb(benchmark::State& state) { ExportRecording(state, "glb"); }
void BM_ExportRecordingGltf(benchmark::State& state) { ExportRecording(state, "gltf"); }

BENCHMARK(BM_ExportRecordingGlb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ExportRecordingGltf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
