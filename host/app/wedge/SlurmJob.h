// SlurmJob — a wedge as one Slurm array job, one task per variant.
//
// The job script (DIR/job.sh, kept for inspection) holds two paths and no
// value: this program and DIR, each quoted for the shell (ShellQuoted); task
// N runs `wedge --variant N -o DIR`, which reads its variant from the plan
// and writes its files atomically into DIR (VariantWorker), so a requeued
// task is harmless and DIR must be on a file system the nodes share.
// sbatch is given everything as an argument vector, never through a shell:
// --parsable, --array (the variants to run, "%N" after it with --jobs N),
// --job-name, --chdir=DIR and --output=/dev/null, then the words of
// --slurm-args, then the script. What a task says goes to
// DIR/slurm-JOB_TASK.out by the script's own redirection: sbatch would read
// a '%' or '\\' of DIR in --output as part of a file name pattern. The
// job's id goes into DIR/slurm-job.json for `wedge --collect DIR`.
//
// Waiting polls squeue (a task's states, without accounting) until no task
// is queued or running; a job squeue no longer knows has ended. For tasks
// that left no result, scontrol says how they ended while the controller
// still keeps their records.
#pragma once

#include "CommandLine.h"
#include "StopRequest.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

struct SlurmJobFile {
    std::string job;                // the array job's id
    std::vector<std::size_t> tasks; // the variants it runs
};

// "0-3,5,7-9", then "%4" when at most `throttle` tasks may run at once.
std::string ArraySpec(const std::vector<std::size_t>& tasks, std::size_t throttle);

// Writes DIR/job.sh and submits it; the job's id, or nothing with `error`
// (sbatch's own message when it refused).
std::optional<std::string> SubmitWedge(const std::string& dir, const std::vector<std::size_t>& tasks,
                                       std::size_t throttle, const Arguments& slurmArgs, std::string& error);

bool WriteJobFile(const std::string& dir, const SlurmJobFile& job, std::string& error);
// DIR/slurm-job.json; nothing when the wedge was not submitted (or the
// file cannot be read, with `error`).
std::optional<SlurmJobFile> ReadJobFile(const std::string& dir, std::string& error);

struct TaskCounts {
    std::size_t pending = 0;
    std::size_t running = 0;
    std::size_t ended = 0;
};

enum class WaitEnd { Ended, Stopped, Failed };

// Polls the job until none of its tasks is queued or running, calling
// `progress` after each look; Stopped when `stop` saw a signal, Failed with
// `error` when the cluster cannot be asked.
WaitEnd WaitForJob(const std::string& job, std::size_t tasks, const StopRequest& stop,
                   const std::function<void(const TaskCounts&)>& progress, std::string& error);

// Cancels the job and waits (up to 15 s) until its tasks have ended.
void CancelJob(const std::string& job);

// How each task of the job ended, as far as the controller remembers:
// "FAILED, exit status 5", "CANCELLED (signal 15)".
std::map<std::size_t, std::string> TaskEndings(const std::string& job);

std::string JobScriptPath(const std::string& dir);

} // namespace edhost
