// WedgeRun — `wedge` from its options to its index: the variants planned,
// DIR checked (missing, empty, or an earlier wedge's), the axes tried on the
// live tool window (WedgeCheck), the plan written, then the variants run by
// local processes (LocalJobs) or as a Slurm array job (SlurmJob), each failure
// reported as it is known, and at the end DIR/index.json (WedgeIndex) and
// the contact sheet (WedgeSheet) made from what the variants wrote.
// `--collect DIR` waits for a submitted job and does the end; `--variant N`
// is one variant's Slurm task (VariantWorker).
//
// Exit status: 0 when every variant succeeded and the index and sheet were
// written; 1 when any variant failed or left nothing; 2 for bad input,
// before anything runs, and for a file of the wedge's own (its plan, the
// index, the sheet, the job record) that could not be written; 130
// or 143 when SIGINT or SIGTERM stopped it: the records are stopped (the
// Slurm job cancelled), nothing half-written stays, and --resume goes on
// from there.
#pragma once

#include "WedgeOptions.h"

#include <ostream>

namespace edhost {

int RunWedge(const WedgeOptions& options, std::ostream& out, std::ostream& err);

} // namespace edhost
