// WedgeOptions — the command line of `wedge`, read by its option table
// (CommandOptions.h), which is also its help. Beside its own options it
// takes record's, which every variant shares (--frames, --scenario, --set,
// --module, ...), all but the ones that name record's own outputs and its
// --quiet: a wedge's outputs are in its folder, and its --quiet is its own.
// Those options are kept as the words to pass on, with the paths of a
// scenario file and a module made absolute, since a variant's record may start
// in another folder or on another machine.
//
// Three ways to run it: a wedge (--vary ... -o DIR), `--collect DIR`
// (the index and contact sheet of a wedge submitted with --no-wait), and
// `--variant N -o DIR`, one variant as a Slurm task runs it.
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"
#include "HeadlessOptions.h"
#include "WedgeAxes.h"
#include "WedgeVariants.h"

#include <optional>
#include <string>
#include <vector>

namespace edhost {

struct WedgeOptions {
    Arguments recordArgs;   // record's options as passed on to every variant
    HeadlessOptions record; // the same, read
    std::vector<WedgeAxis> axes;
    std::optional<std::size_t> sample;
    std::optional<std::uint64_t> seed;
    std::optional<std::size_t> jobs; // else every core (locally), no limit (Slurm)
    std::string dir;
    std::optional<int> sheetAt;
    bool resume = false;
    bool slurm = false;
    std::optional<Arguments> slurmArgs;
    bool noWait = false;
    std::string collect;
    std::optional<std::size_t> variant;
    bool quiet = false;
};

const CommandInfo& WedgeInfo();

// The options, or nothing with `error` saying what is wrong.
std::optional<WedgeOptions> ParseWedgeOptions(const Arguments& args, std::string& error);

} // namespace edhost
