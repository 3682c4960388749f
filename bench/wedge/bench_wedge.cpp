// A local wedge of 16 variants of the fountain as a user runs it:
//   emberdrift-host wedge --vary GravityKnob=0.2:0.8:4 --vary RedTrack0=0:255:4 --jobs N -o DIR --quiet
// one whole process per iteration, from its start to its exit: the axes
// tried on the tool window, the 16 variants (each a record with its
// picture of the middle frame, on one thread), the index and the contact
// sheet. Its axes change where the particles fly and their colour, not how
// many there are, so every variant costs what one does.
//
// The ideal is one variant's time × 16 ÷ N. One variant is the record the
// wedge runs for it, timed the same way in the same iteration just before
// the wedge (the median of three): record -o X.glb --picture X.png
// --picture-at 60 with LP_NUM_THREADS=1. Counters: ratio (the wedge ÷ the
// ideal, at most 1.25), one_variant_s, ideal_s, jobs. jobs:0 would stand
// for every core.
//
// 16 variants on N cores take ceil(16 ÷ N) rounds at the least, so where
// N does not divide 16 the ratio cannot come below ceil(16 ÷ N) × N ÷ 16
// (1.875 on 15 cores): counter rounds_bound. Hence the rows at 2 and 4.
// And N records run side by side each take longer than one alone (they
// share the machine's memory and caches, and its cores with whatever else
// runs): counter side_by_side_bound, N such records at once ÷ one alone,
// the ratio of a wedge that cost nothing itself.
#include "WholeProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int Variants = 16;

// The host run with `words` as a whole process; its seconds, or a negative
// number when it failed.
double TimeHost(std::vector<std::string> words)
{
    words.insert(words.begin(), EMBERDRIFT_HOST);
    const ProcessRun run = RunWholeProcess(std::move(words));
    return run.ok ? run.seconds : -1;
}

// The host run with each of `runs` at once; the seconds until the last has
// ended, or a negative number when any failed.
double TimeHostsTogether(const std::vector<std::vector<std::string>>& runs)
{
    std::vector<double> seconds(runs.size(), -1);
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> each;
        for (std::size_t i = 0; i < runs.size(); ++i)
            each.emplace_back([&, i] { seconds[i] = TimeHost(runs[i]); });
    }
    const double together = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return *std::min_element(seconds.begin(), seconds.end()) < 0 ? -1 : together;
}

std::size_t Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::string> VariantRecord(const std::string& scratch, std::size_t number)
{
    const std::string name = scratch + "/one-" + std::to_string(number);
    return {"record", "-o", name + ".glb", "--picture", name + ".png", "--picture-at", "60", "--quiet"};
}

// The median of three runs of `time`, or a negative number when one failed.
template <typename Time>
double MedianOfThree(const Time& time)
{
    setenv("LP_NUM_THREADS", "1", 1);
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(time());
    unsetenv("LP_NUM_THREADS");
    std::sort(runs.begin(), runs.end());
    return runs.front() < 0 ? -1 : runs[1];
}

void BM_Wedge16(benchmark::State& state)
{
    const std::size_t jobs = state.range(0) > 0 ? std::size_t(state.range(0)) : Cores();
    const std::string scratch = "/tmp/bench-wedge-" + std::to_string(getpid());
    std::filesystem::create_directories(scratch);
    double ratio = 0, one = 0, ideal = 0, together = 0;
    for (auto _ : state) {
        one = MedianOfThree([&] { return TimeHost(VariantRecord(scratch, 0)); });
        // N records side by side, with nothing of the wedge around them: what
        // running at once costs each on this machine, the wedge's floor.
        together = MedianOfThree([&] {
            std::vector<std::vector<std::string>> runs;
            for (std::size_t i = 0; i < jobs; ++i)
                runs.push_back(VariantRecord(scratch, i));
            return TimeHostsTogether(runs);
        });
        std::filesystem::remove_all(scratch + "/wedge");
        const double wedge =
            TimeHost({"wedge", "--vary", "GravityKnob=0.2:0.8:4", "--vary", "RedTrack0=0:255:4", "--jobs",
                      std::to_string(jobs), "-o", scratch + "/wedge", "--quiet"});
        if (one < 0 || together < 0 || wedge < 0) {
            state.SkipWithError("the record or the wedge failed");
            break;
        }
        ideal = one * Variants / double(jobs);
        ratio = wedge / ideal;
        state.SetIterationTime(wedge);
    }
    std::filesystem::remove_all(scratch);
    state.counters["ratio"] = ratio;
    state.counters["one_variant_s"] = one;
    state.counters["ideal_s"] = ideal;
    state.counters["jobs"] = double(jobs);
    // The ratio a wedge that cost nothing itself would reach, its rounds
    // each taking what N records side by side take.
    state.counters["side_by_side_bound"] = one > 0 ? together / one : 0;
    state.counters["rounds_bound"] = std::ceil(double(Variants) / double(jobs)) * double(jobs) / Variants;
}

BENCHMARK(BM_Wedge16)->ArgName("jobs")->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace
