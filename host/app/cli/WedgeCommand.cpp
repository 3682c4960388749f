/*
 * Hands the parsed options to the run and returns its status; options that do not parse end here
 * with the usage line and ExitUsage.
 */
#include "WedgeCommand.h"

#include "CommandHelp.h"
#include "WedgeOptions.h"
#include "WedgeRun.h"

namespace edhost {

int RunWedgeCommand(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<WedgeOptions> options = ParseWedgeOptions(args, error);
    if (!options) {
        err << "wedge: " << error << '\n' << UsageLine(WedgeInfo()) << '\n';
        return ExitUsage;
    }
    return RunWedge(*options, out, err);
}

} // namespace edhost
