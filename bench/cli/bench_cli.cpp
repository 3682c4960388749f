// The command-line record of the 10k case as a user runs it:
//   emberdrift-host record --scenario bench/scenarios/cli-10k.json -o OUT.glb --quiet
// one whole process per iteration, timed from its start to its exit.
// Counters: the process's peak resident size (peak_rss_MiB, the kernel's
// own accounting of the finished child), the file's size and its bytes per
// live particle-frame (a frame in which a particle is shown, counted from
// the host's own keys, which one untimed run dumps with --dump-keys).
#include "WholeProcess.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ProcessRun Record(const std::string& output, const std::string& keysDump = "")
{
    std::vector<std::string> words = {EMBERDRIFT_HOST, "record", "--scenario", CLI_SCENARIO, "-o", output, "--quiet"};
    if (!keysDump.empty()) {
        words.push_back("--dump-keys");
        words.push_back(keysDump);
    }
    return RunWholeProcess(std::move(words));
}

// Frames 0 to frames - 1 in which each object is shown, after its keys.
double LiveParticleFrames(const std::string& dump)
{
    // The placement keys are most of the dump and not needed here: left out
    // while parsing, so that this process stays small (a child's peak
    // memory as the kernel counts it starts from its parent's).
    std::ifstream in(dump);
    const auto keepVisibility = [](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        return !(event == nlohmann::json::parse_event_t::key && parsed == "placement");
    };
    const nlohmann::json keys = nlohmann::json::parse(in, keepVisibility, false);
    if (keys.is_discarded())
        return 0;
    std::ifstream scenario(CLI_SCENARIO);
    const int frames = nlohmann::json::parse(scenario).value("frames", 120);
    double live = 0;
    for (const nlohmann::json& object : keys["objects"]) {
        const nlohmann::json& visibility = object["visibility"];
        std::size_t next = 0;
        bool shown = false;
        for (int frame = 0; frame < frames; ++frame) {
            while (next < visibility.size() && visibility[next][0].get<int>() <= frame)
                shown = visibility[next++][1].get<int>() == 1;
            live += shown ? 1 : 0;
        }
    }
    return live;
}

double liveFrames = 0;

void BM_CliRecord10k(benchmark::State& state)
{
    const std::string output = "/tmp/bench-cli-" + std::to_string(getpid()) + ".glb";
    if (liveFrames == 0) {
        const std::string dump = "/tmp/bench-cli-" + std::to_string(getpid()) + ".json";
        if (Record(output, dump).ok)
            liveFrames = LiveParticleFrames(dump);
        std::remove(dump.c_str());
    }
    ProcessRun run;
    for (auto _ : state) {
        run = Record(output);
        if (!run.ok) {
            state.SkipWithError("the record command failed");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
    struct stat info {};
    const double bytes = stat(output.c_str(), &info) == 0 ? double(info.st_size) : 0;
    state.counters["peak_rss_MiB"] = run.peakMiB;
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["live_particle_frames"] = liveFrames;
    state.counters["bytes_per_live_particle_frame"] = liveFrames > 0 ? bytes / liveFrames : 0;
    std::remove(output.c_str());
}

BENCHMARK(BM_CliRecord10k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
