// ControlsCommand — `controls [PAGE] [--json|--markdown]`: every control of
// the tool window that --set and scenarios accept, read from the live
// window (ControlCatalog) with what each drives (ControlRoles).
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"

namespace edhost {

int RunControls(const Arguments& args, std::ostream& out, std::ostream& err);

const CommandInfo& ControlsInfo();

} // namespace edhost
