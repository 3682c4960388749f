// HeadlessCommands — the subcommands that run the host without a display:
// `record`, `preview` (HeadlessRunner) and `panel --png DIR`.
#pragma once

#include "CommandLine.h"
#include "HeadlessOptions.h"

namespace edhost {

int RunRecord(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPreview(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPanel(const Arguments& args, std::ostream& out, std::ostream& err);

const CommandInfo& PanelInfo();

} // namespace edhost
