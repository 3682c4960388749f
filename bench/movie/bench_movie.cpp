// A movie of the 10k case as a user makes it, on two cores:
//   taskset -c 0,1 emberdrift-host record --scenario bench/scenarios/cli-10k.json
//       -o OUT.glb --movie OUT.mp4 --quiet
// one whole process per iteration (the recording, every frame drawn at
// 1280 × 720 and encoded as H.264, the export), timed from its start to its
// exit. The renderer and the encoder each take the threads the two cores
// give them. Counters: the movie's size, the process's peak resident size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

Run RecordMovie(const std::string& glb, const std::string& movie)
{
    std::vector<std::string> words = {"taskset", "-c",  "0,1", EMBERDRIFT_HOST, "record", "--scenario", CLI_SCENARIO,
                                      "-o",      glb,   "--movie", movie,        "--quiet"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

void BM_MovieMp4TwoCores(benchmark::State& state)
{
    const std::string stem = "/tmp/bench-movie-" + std::to_string(getpid());
    const std::string glb = stem + ".glb";
    const std::string movie = stem + ".mp4";
    Run run;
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
