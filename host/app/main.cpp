// emberdrift-host: the stand-in host application. Each subcommand is one
// way to run it; those that later work brings are missing from the table
// until then.
#include "CommandLine.h"
#include "HeadlessCommands.h"
#include "InfoCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<edhost::Subcommand> subcommands = {
        {"record", edhost::RunRecord, edhost::RecordUsage},
        {"preview", edhost::RunPreview, edhost::PreviewUsage},
        {"info", edhost::RunInfo, edhost::InfoUsage},
        {"panel", edhost::RunPanel, edhost::PanelUsage},
    };
    return edhost::RunSubcommand(subcommands, edhost::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
