// VariantWorker — one variant of a wedge: `record` with the variant's
// options as a child process of its own, single-threaded (LP_NUM_THREADS=1
// for the renderer's picture), with what record says going into
// DIR/NAME.log, and then DIR/NAME.result.json (VariantResult), last. A
// local wedge keeps a VariantRecord for each variant it runs; a Slurm task
// runs RunVariant (`wedge --variant N -o DIR`), which reads the plan in DIR
// and does the same for its one variant.
//
// Every file appears whole or not at all. The log is written under a
// temporary name and put in place when record has ended; a stale result of
// an earlier run is removed first, so a variant that fails now never looks
// complete. A VariantRecord dropped before Finish (its record was stopped)
// removes its temporary log and writes no result. In a task, SIGINT or
// SIGTERM is passed on to record, which removes its temporaries; the task
// waits for it, removes its own and exits with 128 + the signal: a stopped
// variant leaves nothing behind, and a requeued Slurm task starts afresh.
//
// RunVariant's exit status: record's own (0, 1, 2), 128 + the signal that
// ended it, or 2 when the plan cannot be read or has no variant N, or the
// variant's log or result cannot be written.
#pragma once

#include "WedgePlan.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include <sys/types.h>

namespace edhost {

class VariantLog;

class VariantRecord {
public:
    // `forStop`: the temporary log is also removed by the handler of
    // StopOnSignals (a task; a local wedge stops its records itself).
    VariantRecord(const WedgePlan& plan, const std::string& dir, const Variant& variant, bool forStop);
    ~VariantRecord();
    VariantRecord(const VariantRecord&) = delete;
    VariantRecord& operator=(const VariantRecord&) = delete;

    // Opens the log and starts record; its pid, or -1 with `error` (then
    // Finish(-1, …) writes the failed result). A `held` record sets up its
    // run and waits, before it presses Record, for Release; until then the
    // variant's earlier files are untouched, and dropping the VariantRecord
    // gives the run up (record ends at once, having written nothing).
    pid_t Start(std::string& error, bool held = false);
    // A held record's go. Its run, and the time its result tells, begin now.
    void Release();
    // With record's wait status (-1: it did not start, `startError` says
    // why): the log put in place and the result written. The variant's exit
    // code, or -1 with `error` when its files could not be written.
    int Finish(int status, const std::string& startError, std::string& error);

private:
    void BeginRun();

    const WedgePlan& plan_;
    const std::string dir_;
    const Variant& variant_;
    const bool forStop_;
    std::unique_ptr<VariantLog> log_;
    std::string started_;
    double start_ = 0;
    int go_ = -1; // a held record's standard input, the other end
};

int RunVariant(const std::string& dir, std::size_t number, std::ostream& err);

} // namespace edhost
