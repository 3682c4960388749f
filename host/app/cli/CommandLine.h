// CommandLine — the subcommands of emberdrift-host and where the host finds
// the module when it is not named.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace edhost {

// Exit codes of every subcommand.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1; // the work could not be done (a file not written, a run that failed)
inline constexpr int ExitUsage = 2;  // bad input: the command line, a scenario, a module that does not load

using Arguments = std::vector<std::string>;
using SubcommandFn = int (*)(const Arguments& args, std::ostream& out, std::ostream& err);

struct CommandInfo;

// A command: its name, what runs it, and what it says about itself
// (CommandOptions.h), which is also the table its options are read by.
struct Subcommand {
    const char* name;
    SubcommandFn run;
    const CommandInfo& (*info)();
};

// Runs the subcommand named by args[0] with the arguments after it.
// `COMMAND --help` (or -h), `help COMMAND` print the command's help, and
// `help`, `--help` the list of commands, on `out` with ExitOk. An unknown
// name says "'NAME' is not built yet"; no name prints the list on `err`.
// Both exit with ExitUsage.
int RunSubcommand(const std::vector<Subcommand>& table, const Arguments& args, std::ostream& out, std::ostream& err);

// <directory of the running executable>/../lib/Emberdrift2.tsx: the build
// puts the host in bin/ and the module in lib/.
std::string DefaultModulePath();

} // namespace edhost
