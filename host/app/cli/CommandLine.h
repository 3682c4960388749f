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

struct Subcommand {
    const char* name;
    SubcommandFn run;
    const char* usage;
};

// Runs the subcommand named by args[0] with the arguments after it. An
// unknown name says "'NAME' is not built yet"; no name prints the usage.
// Both exit with ExitUsage.
int RunSubcommand(const std::vector<Subcommand>& table, const Arguments& args, std::ostream& out, std::ostream& err);

// <directory of the running executable>/../lib/Emberdrift2.tsx: the build
// puts the host in bin/ and the module in lib/.
std::string DefaultModulePath();

} // namespace edhost
