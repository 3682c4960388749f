// emberdrift-host: the stand-in host application. Each subcommand is one
// way to run it: a row of the table below with its name, the function that
// runs it and its CommandInfo (what it does, its option table, an example),
// from which `COMMAND --help` is printed.
#include "CommandLine.h"
#include "ControlsCommand.h"
#include "GuiCommand.h"
#include "HeadlessCommands.h"
#include "InfoCommand.h"
#include "ViewCommand.h"
#include "WedgeCommand.h"

#include <iostream>

#include <malloc.h>

int main(int argc, char** argv)
{
    // The software GL renderer reallocates its binning memory every frame;
    // returning it to the system each time costs a quarter of a frame.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::vector<edhost::Subcommand> subcommands = {
        {"record", edhost::RunRecord, edhost::RecordInfo},
        {"preview", edhost::RunPreview, edhost::PreviewInfo},
        {"gui", edgui::RunGui, edgui::GuiInfo},
        {"info", edhost::RunInfo, edhost::InfoInfo},
        {"panel", edhost::RunPanel, edhost::PanelInfo},
        {"view", edhost::RunView, edhost::ViewInfo},
        {"controls", edhost::RunControls, edhost::ControlsInfo},
        {"wedge", edhost::RunWedgeCommand, edhost::WedgeInfo},
    };
    return edhost::RunSubcommand(subcommands, edhost::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
