// InfoCommand — `emberdrift-host info [MODULE] [--bitmap FILE]`: loads the
// module, prints its description record and description string, and with
// --bitmap writes its tool-button bitmap as a .bmp file.
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"

namespace edhost {

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err);

const CommandInfo& InfoInfo();

} // namespace edhost
