// VariantWorker — one variant of a wedge, as a local worker process or a
// Slurm task runs it (`wedge --variant N -o DIR`): it reads the plan in
// DIR, runs `record` with the variant's options as a child process of its
// own, single-threaded (LP_NUM_THREADS=1 for the renderer's picture), with
// what record says going into DIR/NAME.log, and then writes
// DIR/NAME.result.json (VariantResult), last.
//
// Every file appears whole or not at all. The log is written under a
// temporary name and put in place when record has ended; a stale result of
// an earlier run is removed first, so a variant that fails now never looks
// complete. SIGINT or SIGTERM is passed on to record, which removes its
// temporaries; the worker waits for it, removes its own and exits with 128
// + the signal: a stopped variant leaves nothing behind, and a requeued
// Slurm task starts afresh.
//
// Exit status: record's own (0, 1, 2), 128 + the signal that ended it, or 2
// when the plan cannot be read or has no variant N.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace edhost {

int RunVariant(const std::string& dir, std::size_t number, std::ostream& err);

} // namespace edhost
