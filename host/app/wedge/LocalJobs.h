// LocalJobs — a wedge's variants as processes on this machine, at most
// `jobs` at once, started in the plan's order. What a variant's process is
// and what becomes of it when it ends is the caller's (`start`, then
// `ended`); the pool only keeps `jobs` of them running and waits for them.
//
// On SIGINT or SIGTERM (StopRequest) no new process starts, each running one
// is sent the same signal, and all are waited for; one still running ten
// seconds later is killed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace edhost {

struct LocalJobsEvents {
    // A variant's process has ended, with its wait status (-1: it could
    // not start, `error` says why). Told once the core it freed has taken
    // the next variant, so that what the caller does here costs no record
    // any time.
    std::function<void(std::size_t number, int status, const std::string& error)> ended;
    // A process that was running when the wedge was stopped has ended.
    std::function<void(std::size_t number, int status)> stopped;
    // Now and then, for the progress bar.
    std::function<void(std::size_t running)> tick;
};

// Starts each variant of `todo` through `start(number, error)`, which gives
// its process's pid, or -1 with `error` when it could not start; 0 when
// every one ran to its end, else the signal that stopped the wedge.
using StartVariant = std::function<pid_t(std::size_t number, std::string& error)>;
int RunLocalJobs(const std::vector<std::size_t>& todo, std::size_t jobs, const StartVariant& start,
                 const LocalJobsEvents& events);

// The cores this process may run on.
std::size_t AvailableCores();

} // namespace edhost
