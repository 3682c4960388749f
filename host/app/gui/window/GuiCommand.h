// GuiCommand — `emberdrift-host gui`: the interactive host, the modeller
// window with the module's tool button (see GuiOptions for the options).
// Exit status: 0 done; 2 a bad command line or scenario (also one the tool
// window refuses); 1 no display, a module that does not load for a
// screenshot, or a screenshot that cannot be written.
#pragma once

#include "CommandLine.h"
#include "GuiOptions.h"

namespace edgui {

int RunGui(const edhost::Arguments& args, std::ostream& out, std::ostream& err);

} // namespace edgui
