// WedgeCommand — `wedge`: its options (WedgeOptions), then the wedge
// (WedgeRun).
#pragma once

#include "CommandLine.h"

namespace edhost {

struct CommandInfo;

int RunWedgeCommand(const Arguments& args, std::ostream& out, std::ostream& err);
const CommandInfo& WedgeInfo();

} // namespace edhost
