// GuiOptions — the command line of `emberdrift-host gui`, read by its
// option table (GuiInfo lists it):
//   gui [MODULE | --module MODULE] [--scenario NAME|FILE] [--size WxH]
//       [--screenshot FILE [--start-preview [--frames N]]]
// With --scenario the scene and the tool window are set up as the headless
// runs set them up (see GuiScenario). With --screenshot the window opens, the tool button is clicked, the tool
// window comes up (and with --start-preview, Start is clicked and N frames
// run), the modeller window with the tool window is written as PNG, and the
// host quits.
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"

#include <optional>
#include <string>

namespace edgui {

struct GuiOptions {
    std::string module; // empty: the module beside the host
    int width = 1280;
    int height = 800;
    std::string scenario; // empty: none, the window as it opens
    std::string screenshot;
    bool startPreview = false;
    int frames = 60;
};

const edhost::CommandInfo& GuiInfo();

// Nothing, with `error` saying what is wrong, for a bad command line.
std::optional<GuiOptions> ParseGuiOptions(const edhost::Arguments& args, std::string& error);

} // namespace edgui
