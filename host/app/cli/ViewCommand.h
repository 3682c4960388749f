// ViewCommand — `emberdrift-host view REC.glb [-o REC.html]`: the web page
// that plays a recording, one self-contained HTML file (RecordingPage).
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"

namespace edhost {

int RunView(const Arguments& args, std::ostream& out, std::ostream& err);

const CommandInfo& ViewInfo();

} // namespace edhost
