// GuiScenario — `gui --scenario NAME|FILE`: the scene and the tool window set
// up by the scenario driver, as a headless run sets them up (see
// ScenarioDriver), in the open modeller window, ready for the user's Start or
// Record. The window's own part: the tool window is opened by its button,
// the emitter is primed by pressing Start and pressing Stop once the first
// frame is drawn, and the camera is aimed. Later keys and actions are played
// between the frames of a run the host itself drives (a screenshot).
#pragma once

#include "ScenarioDriver.h"

#include <string>

namespace edgui {

class HostWindow;

class GuiScenario {
public:
    explicit GuiScenario(edhost::Scenario scenario) : driver_(std::move(scenario), false) {}

    // False, with `error`, when the window refuses a part of it.
    bool SetUp(HostWindow& window, std::string& error);
    // As the run a screenshot waits for starts.
    void RunStarting() { driver_.RunStarting(); }
    // Between two frames of that run, `frame` frames from its start: takes
    // up the emitter the run made, moves what the keys move and does that
    // frame's actions.
    bool AtFrame(int frame, std::string& error);

private:
    bool OpenToolWindow(HostWindow& window, std::string& error);
    bool RunOneFrame(HostWindow& window, std::string& error);
    void AimCamera(HostWindow& window);

    edhost::ScenarioDriver driver_;
};

} // namespace edgui
