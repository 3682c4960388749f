// A metaball group polygonised into its closed surface, as the viewport does
// each frame: the fountain's drops at one moment, at the default threshold
// and resolution, the working memory kept from frame to frame. Reported per
// frame, with the size of the surface made. The fountain's drops all have
// the same size, 0.15, as the plug-in makes them; the mixed row draws sizes
// from 0.1 to 0.2, which doubles the surface (the smallest sets the cell).
// The SSE2 row runs the vector loops' baseline build, as on an x86-64
// machine without AVX2.
#include "FountainCloud.h"
#include "Kernels.h"
#include "Metaballs.h"

#include <benchmark/benchmark.h>

namespace {

template <class Polygoniser>
void PolygoniseWith(benchmark::State& state, Polygoniser& polygoniser, const std::vector<edmetaball::Primitive>& cloud)
{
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

void Polygonise(benchmark::State& state, const std::vector<edmetaball::Primitive>& cloud)
{
    edmetaball::Polygoniser polygoniser;
    PolygoniseWith(state, polygoniser, cloud);
}

void BM_MetaballFountain(benchmark::State& state)
{
    Polygonise(state, FountainCloud(static_cast<int>(state.range(0))));
}

void BM_MetaballFountainMixedSizes(benchmark::State& state)
{
    Polygonise(state, FountainCloud(static_cast<int>(state.range(0)), 1, 0.1f, 0.2f));
}

void BM_MetaballFountainSse2(benchmark::State& state)
{
    edmetaball::PolygoniserWith polygoniser(edmetaball::Kernels::Baseline());
    PolygoniseWith(state, polygoniser, FountainCloud(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_MetaballFountain)->ArgName("primitives")->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballFountainMixedSizes)->ArgName("primitives")->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaballFountainSse2)->ArgName("primitives")->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
