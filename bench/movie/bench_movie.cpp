// A movie of the 10k case as a user makes it, on two cores:
//   taskset -c 0,1 emberdrift-host record --scenario bench/scenarios/cli-10k.json
//       -o OUT.glb --movie OUT.mp4 --quiet
// one whole process per iteration (the recording, every frame drawn at
// 1280 × 720 and encoded as H.264, the export), timed from its start to its
// exit. The renderer and the encoder each take the threads the two cores
// give them. Counters: the movie's size, the process's peak resident size.
#include "WholeProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ProcessRun RecordMovie(const std::string& glb, const std::string& movie)
{
    return RunWholeProcess({"taskset", "-c", "0,1", EMBERDRIFT_HOST, "record", "--scenario", CLI_SCENARIO, "-o", glb,
                            "--movie", movie, "--quiet"});
}

void BM_MovieMp4TwoCores(benchmark::State& state)
{
    const std::string stem = "/tmp/bench-movie-" + std::to_string(getpid());
    const std::string glb = stem + ".glb";
    const std::string movie = stem + ".mp4";
    ProcessRun run;
    for (auto _ : state) {
        run = RecordMovie(glb, movie);
        if (!run.ok) {
            state.SkipWithError("the record command failed (is taskset there, and two cores?)");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
    struct stat info {};
    state.counters["movie_MB"] = stat(movie.c_str(), &info) == 0 ? double(info.st_size) / 1e6 : 0;
    state.counters["peak_rss_MiB"] = run.peakMiB;
    std::remove(glb.c_str());
    std::remove(movie.c_str());
}

BENCHMARK(BM_MovieMp4TwoCores)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
