/*
 * Runs a list of variants as child processes with a ceiling on how many are alive together.
 * RunLocalJobs builds a JobPool and calls Run, whose loop fills the free slots, sleeps until a
 * signal or the next tick, reaps what has ended and reports it through the events. The map from
 * pid to variant number is the pool's record of what is alive: an entry appears on a successful
 * start and goes once waitpid has collected the child.
 */
#include "LocalJobs.h"

#include "ChildProcess.h"
#include "ProgressBar.h"
#include "StopRequest.h"

#include <map>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>

namespace edhost {

namespace {

constexpr double TickSeconds = 0.1;
constexpr double KillAfterSeconds = 10;

class JobPool {
public:
    JobPool(std::size_t jobs, const StartVariant& start, const LocalJobsEvents& events)
        : jobs_(jobs), start_(start), events_(events)
    {
    }

    int Run(const std::vector<std::size_t>& todo)
    {
        StopRequest stop;
        std::size_t next = 0;
        while (next < todo.size() || !running_.empty()) {
            StartMore(todo, next, stop);
            if (stop.Signal() != 0)
                return Stop(stop.Signal());
            if (running_.empty())
                continue;
            stop.Wait(TickSeconds);
            const std::vector<Exit> exits = ReapEnded();
            // The freed cores take their next variants before this process
            // reads what the ended ones left (their results, their pictures
            // for the sheet): that work then runs beside the records, not
            // between them.
            StartMore(todo, next, stop);
            for (const Exit& exit : exits)
                events_.ended(exit.number, exit.status, "");
            events_.tick(running_.size());
        }
        return stop.Signal();
    }

private:
    struct Exit {
        std::size_t number;
        int status;
    };

    void StartMore(const std::vector<std::size_t>& todo, std::size_t& next, const StopRequest& stop)
    {
        // A failed start takes no slot, so the loop goes straight on: with two jobs and variants
        // 4, 5 and 6, of which 5 cannot start, 4 and 6 end up running.
        while (stop.Signal() == 0 && next < todo.size() && running_.size() < jobs_)
            Start(todo[next++]);
    }

    std::vector<Exit> ReapEnded()
    {
        std::vector<Exit> exits;
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            // Each pid is asked for by itself, so children that are not the pool's, such as
            // records still held by a HeldRound, are not reaped here.
            if (waitpid(it->first, &status, WNOHANG) == it->first) {
                exits.push_back({it->second, status});
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
        return exits;
    }

    void Start(std::size_t number)
    {
        std::string error;
        const pid_t pid = start_(number, error);
        if (pid < 0)
            events_.ended(number, -1, error);
        else
            running_[pid] = number;
    }

    // The records a stop ended.
    void ReapStopped(int options)
    {
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            if (waitpid(it->first, &status, options) == it->first) {
                events_.stopped(it->second, status);
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }

    int Stop(int signal)
    {
        for (const auto& [pid, number] : running_)
            kill(pid, signal);
        const double deadline = ProgressBar::SteadySeconds() + KillAfterSeconds;
        while (!running_.empty() && ProgressBar::SteadySeconds() < deadline) {
            ReapStopped(WNOHANG);
            if (!running_.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // SIGKILL cannot be caught or ignored, so the reap after it may block (options 0) until
        // the remaining children are collected.
        for (const auto& [pid, number] : running_)
            kill(pid, SIGKILL);
        ReapStopped(0);
        return signal;
    }

    const std::size_t jobs_;
    const StartVariant& start_;
    const LocalJobsEvents& events_;
    std::map<pid_t, std::size_t> running_;
};

} // namespace

int RunLocalJobs(const std::vector<std::size_t>& todo, std::size_t jobs, const StartVariant& start,
                 const LocalJobsEvents& events)
{
    // With zero jobs nothing would ever start and Run would loop on, so zero counts as one.
    return JobPool(jobs == 0 ? 1 : jobs, start, events).Run(todo);
}

std::size_t AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can allow fewer cores than the machine has; the hardware count is the
    // fallback, and may itself be 0 when unknown.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::size_t(CPU_COUNT(&set));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

} // namespace edhost
