// emberdrift-host: the stand-in host application. Each subcommand is one
// way to run it; those that later work brings are missing from the table
// until then.
#include "CommandLine.h"
#include "GuiCommand.h"
#include "HeadlessCommands.h"
#include "InfoCommand.h"

#include <iostream>

#include <malloc.h>

int main(int argc, char** argv)
{
    // The software GL renderer reallocates its binning memory every frame;
    // returning it to the system each time costs a quarter of a frame.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::vector<edhost::Subcommand> subcommands = {
        {"record", edhost::RunRecord, edhost::RecordUsage},
        {"preview", edhost::RunPreview, edhost::PreviewUsage},
        {"info", edhost::RunInfo, edhost::InfoUsage},
        {"panel", edhost::RunPanel, edhost::PanelUsage},
        {"gui", edgui::RunGui, edgui::GuiUsage},
    };
    return edhost::RunSubcommand(subcommands, edhost::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
