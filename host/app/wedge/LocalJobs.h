// LocalJobs — a wedge's variants as worker processes on this machine, at
// most `jobs` at once, started in the plan's order. Each worker is this
// program again (`wedge --variant N -o DIR`), with nothing on its standard
// input and output; it writes its own files and says how it went in its
// result (VariantWorker), so a worker's exit status is all that comes back.
//
// On SIGINT or SIGTERM (StopRequest) no new worker starts, each running one
// is sent the same signal, and all are waited for; one still running ten
// seconds later is killed.
#pragma once

#include "CommandLine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace edhost {

struct LocalJobsEvents {
    // A worker has ended, with its wait status (-1: it could not start,
    // `error` says why).
    std::function<void(std::size_t number, int status, const std::string& error)> ended;
    // A worker that was running when the wedge was stopped has ended.
    std::function<void(std::size_t number, int status)> stopped;
    // Now and then, for the progress bar.
    std::function<void(std::size_t running)> tick;
};

// Runs each variant of `todo` through `worker(number)`; 0 when every one
// ran to its end, else the signal that stopped the wedge.
int RunLocalJobs(const std::vector<std::size_t>& todo, std::size_t jobs,
                 const std::function<Arguments(std::size_t number)>& worker, const LocalJobsEvents& events);

// The cores this process may run on.
std::size_t AvailableCores();

} // namespace edhost
