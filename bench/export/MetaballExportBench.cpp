// Export of a metaball recording as its merged surface, the size of the
// budget: one group of 300 primitives keyed over 120 frames, drifting
// through a fountain's cloud (bench/metaball/FountainCloud, radius 0.15),
// every primitive shown throughout. Each iteration writes the whole .glb
// again: 120 surfaces polygonised to plan the file and again to write it.
//
// Reported: the time of an export, the file's size (file_MB) and the
// triangles of all surfaces (triangles_M).
#include "FountainCloud.h"
#include "GltfExport.h"
#include "TsxHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPrimitives = 300;
constexpr int kFrames = 120;

void BuildMetaballRecording()
{
    tsxhost::ResetScene();
    tsxMETABALL group = 0;
    tsxMetaballCreate(&group);
    tsxSceneAddObject(group, 1);
    const std::vector<edmetaball::Primitive> cloud = FountainCloud(kPrimitives);
    std::vector<tsxMETABALL> primitives(cloud.size());
    for (tsxMETABALL& primitive : primitives) {
        tsxMetaballPrimitiveCreate(group, &primitive, 0);
        tsxGNodeCreateScript(primitive);
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        tsxAnimSetActiveTime(float(frame));
        for (std::size_t i = 0; i < cloud.size(); ++i) {
            // A slow swirl about the cloud's axis and a bob: neighbours part and meet.
            const float turn = 0.01f * float(frame), bob = 0.05f * std::sin(0.1f * float(frame) + float(i));
            const edmetaball::Vec3& c = cloud[i].centre;
            TVec3f location{c.x * std::cos(turn) - c.y * std::sin(turn), c.x * std::sin(turn) + c.y * std::cos(turn),
                            c.z + bob};
            const float diameter = 2.0f * cloud[i].radius;
            TVec3f size{diameter, diameter, diameter};
            tsxGNodeSetLocation(primitives[i], &location);
            tsxGNodeSetSize(primitives[i], &size);
            tsxSobjSetFrame(primitives[i], tsxFRAME_PLACEMENT);
            if (frame == 0)
                tsxSobjSetFrame(primitives[i], tsxFRAME_VISIBILITY);
        }
    }
}

void BM_ExportMetaballSurfaces(benchmark::State& state)
{
    BuildMetaballRecording();
    const std::string path = "/tmp/bench-export-metaballs-" + std::to_string(getpid()) + ".glb";
    ExportTotals totals;
    ExportOptions options;
    options.metaballs = MetaballMode::Surface;
    options.totals = &totals;
    for (auto _ : state) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const bool exported = ExportGltf(path, options, error);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!exported) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["file_MB"] = double(std::filesystem::file_size(path, ignored)) / 1e6;
    state.counters["meshes"] = double(totals.surfaceMeshes);
    state.counters["triangles_M"] = double(totals.surfaceTriangles) / 1e6;
    std::filesystem::remove(path, ignored);
}

BENCHMARK(BM_ExportMetaballSurfaces)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
