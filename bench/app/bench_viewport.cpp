// Frames per second of the viewport drawing ten thousand cubes headless at
// 800 x 600, the budget being 30. The scene is gathered from the host every
// frame, as the preview does, so the figure includes that walk. And the
// time of one preview frame of the fountain's 800 metaballs at that size:
// the group's surface polygonised, uploaded and drawn, as the live
// preview does it 30 times a second.
#include "Camera.h"
#include "FountainCloud.h"
#include "MeshLibrary.h"
#include "OffscreenGL.h"
#include "SceneSnapshot.h"
#include "ViewportRenderer.h"

#include "TsxHost.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A 100 x 100 field of small cubes, each with its own material colour and a
// turn of its own, like a pool of cube particles in flight.
void BuildCubeField(int count)
{
    tsxhost::ResetScene();
    const int side = 100;
    for (int i = 0; i < count; ++i) {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 0.5f, 0.5f, 0.5f);
        tsxSceneAddObject(cube, 0);
        TVec3f location{static_cast<float>(i % side) - side / 2.0f, static_cast<float>(i / side) - side / 2.0f,
                        static_cast<float>((i * 7) % 13) * 0.3f};
        TVec3f rotation{0.1f * static_cast<float>(i % 17), 0.2f * static_cast<float>(i % 11), 0.3f * static_cast<float>(i % 5)};
        tsxGNodeSetLocation(cube, &location);
        tsxGNodeSetRotation(cube, &rotation);
        const tsxMATERIAL material = tsxMaterialCreate();
        TColorRGBA color{static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91), static_cast<uint8_t>(i * 53), 255};
        tsxMaterialSetColor(material, &color);
        tsxPolyhPaint(cube, material);
        tsxMaterialDestroy(material);
    }
}

// The fountain's metaballs as one group, at the moment `cloud` gives.
std::vector<tsxMETABALL> BuildMetaballFountain(const std::vector<edmetaball::Primitive>& cloud)
{
    tsxhost::ResetScene();
    tsxMETABALL group = 0;
    tsxMetaballCreate(&group);
    tsxSceneAddObject(group, 0);
    std::vector<tsxMETABALL> primitives(cloud.size());
    for (tsxMETABALL& primitive : primitives)
        tsxMetaballPrimitiveCreate(group, &primitive, 0);
    return primitives;
}

void PlaceCloud(const std::vector<tsxMETABALL>& primitives, const std::vector<edmetaball::Primitive>& cloud)
{
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        TVec3f at{cloud[i].centre.x, cloud[i].centre.y, cloud[i].centre.z};
        const float diameter = 2.0f * cloud[i].radius;
        TVec3f size{diameter, diameter, diameter};
        tsxGNodeSetLocation(primitives[i], &at);
        tsxGNodeSetSize(primitives[i], &size);
    }
}

// The scene framed at the bench's size, drawn once so that the GPU
// resources are built outside the timing; false (the run skipped) without GL.
bool OpenView(benchmark::State& state, OffscreenGL& gl, ViewportRenderer& renderer, Camera& camera)
{
    if (!gl.IsValid()) {
        state.SkipWithError(gl.Error().c_str());
        return false;
    }
    camera.FrameScene(static_cast<float>(kWidth) / kHeight);
    gl.Draw(renderer, camera);
    return true;
}

void DrawFrames(benchmark::State& state, bool readBack)
{
    const int count = static_cast<int>(state.range(0));
    BuildCubeField(count);
    OffscreenGL gl(kWidth, kHeight);
    ViewportRenderer renderer;
    Camera camera;
    if (!OpenView(state, gl, renderer, camera))
        return;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool drawn = readBack ? !gl.Render(renderer, camera).isNull() : gl.Draw(renderer, camera);
        if (!drawn) {
            state.SkipWithError(gl.Error().c_str());
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    state.counters["instances"] = static_cast<double>(renderer.LastFrame().instances);
    state.counters["drawCalls"] = static_cast<double>(renderer.LastFrame().drawCalls);
    if (gl.MakeCurrent())
        renderer.ReleaseGL();
    tsxhost::ResetScene();
}

void BM_ViewportCubes(benchmark::State& state) { DrawFrames(state, false); }

// The CPU half of a frame alone: walking the host scene into instance batches.
void BM_ViewportGather(benchmark::State& state)
{
    BuildCubeField(static_cast<int>(state.range(0)));
    MeshLibrary library;
    SceneGatherer gatherer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gatherer.Gather(library, QVector3D(0, -80, 60)).InstanceCount());
        library.EndFrame();
    }
    tsxhost::ResetScene();
}
void BM_ViewportCubesWithReadBack(benchmark::State& state) { DrawFrames(state, true); }

// Two moments of the fountain in turn, so every frame's surface differs
// from the last and goes up to the GPU afresh, its size changing.
void BM_ViewportMetaballs(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<edmetaball::Primitive> moments[2] = {FountainCloud(count, 1), FountainCloud(count, 2)};
    const std::vector<tsxMETABALL> primitives = BuildMetaballFountain(moments[0]);
    PlaceCloud(primitives, moments[0]);
    OffscreenGL gl(kWidth, kHeight);
    ViewportRenderer renderer;
    Camera camera;
    if (!OpenView(state, gl, renderer, camera))
        return;
    std::size_t frame = 0;
    for (auto _ : state) {
        PlaceCloud(primitives, moments[++frame % 2]);
        if (!gl.Draw(renderer, camera)) {
            state.SkipWithError(gl.Error().c_str());
            break;
        }
    }
    state.counters["triangles"] = static_cast<double>(renderer.LastFrame().triangles);
    if (gl.MakeCurrent())
        renderer.ReleaseGL();
    tsxhost::ResetScene();
}

} // namespace

BENCHMARK(BM_ViewportCubes)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportGather)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportCubesWithReadBack)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportMetaballs)->ArgName("primitives")->Arg(800)->UseRealTime()->Unit(benchmark::kMillisecond);

// Mesa's software renderer allocates its binning memory afresh each frame,
// some megabytes in 64 KiB blocks. With the C library's default trim
// threshold every frame hands that memory back to the system and faults it
// in again, which costs a quarter of the frame; the host application keeps
// it with the same setting.
int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
