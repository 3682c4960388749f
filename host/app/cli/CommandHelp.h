// CommandHelp — what the commands say about themselves, from their
// CommandInfo: `COMMAND --help` (what it does, its options one line each
// with their defaults, an example) and the one usage line that follows a
// wrong command line. Both name the program the user typed: the
// `./emberdrift` script says so in EMBERDRIFT_PROGRAM, else it is
// emberdrift-host.
#pragma once

#include "CommandOptions.h"

#include <ostream>
#include <string>

namespace edhost {

std::string ProgramName();

// "usage: ./emberdrift record [OPTIONS] -o OUT.glb|OUT.gltf (--help lists them)":
// the operands and the required options, the rest as [OPTIONS].
std::string UsageLine(const CommandInfo& command);

void PrintHelp(const CommandInfo& command, std::ostream& out);

} // namespace edhost
