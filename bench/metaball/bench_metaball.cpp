// A metaball group polygonised into its closed surface, as the viewport does
// each frame: the fountain's drops at one moment, at the default threshold
// and resolution, the working memory kept from frame to frame. Reported per
// frame, with the size of the surface made.
#include "FountainCloud.h"
#include "Metaballs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MetaballFountain(benchmark::State& state)
{
    const auto cloud = FountainCloud(static_cast<int>(state.range(0)));
    edmetaball::Polygoniser polygoniser;
    edmetaball::Mesh mesh;
    for (auto _ : state) {
        polygoniser.Polygonise(cloud, {}, mesh);
        benchmark::DoNotOptimize(mesh.indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["cell_mm"] = mesh.cellSize * 1000.0;
}

BENCHMARK(BM_MetaballFountain)->ArgName("primitives")->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
