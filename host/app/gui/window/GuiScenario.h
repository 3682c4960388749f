// GuiScenario — `gui --scenario NAME|FILE`: the scene and the tool window set
// up as a headless run sets them up (see Scenario), in the open modeller
// window, ready for the user's Start or Record: the objects added, the tool
// window opened by its button, the materials captured, the settings made
// and the frame-0 actions done through the window's controls, the proxies
// placed, the emitter placed (it exists after a first run: Start is pressed
// for one frame, as a user would before moving it into place), and the
// camera aimed. Later keys and actions are played between the frames of a
// run the host itself drives (a screenshot).
#pragma once

#include "ControlSetter.h"
#include "SceneSetup.h"

#include <optional>
#include <string>

namespace edgui {

class HostWindow;

class GuiScenario {
public:
    // Nothing, with `error` naming the file, line and key, for a scenario
    // that cannot be read.
    static std::optional<GuiScenario> Load(const std::string& nameOrFile, std::string& error);

    // False, with `error`, when the window refuses a part of it.
    bool SetUp(HostWindow& window, std::string& error);
    // Between two frames of a run: moves what the keys move and does that
    // frame's actions.
    bool AtFrame(int frame, std::string& error);

private:
    explicit GuiScenario(edhost::Scenario scenario) : scenario_(std::move(scenario)) {}
    bool OpenToolWindow(HostWindow& window, std::string& error);
    bool ApplySettings(std::string& error);
    bool DoActions(int frame, std::string& error);
    bool PrimeEmitter(HostWindow& window, std::string& error);
    void AimCamera(HostWindow& window);

    edhost::Scenario scenario_;
    edhost::PlacementMover mover_{false};
    std::optional<edhost::ControlSetter> controls_;
    std::optional<edhost::ForceProxies> proxies_;
};

} // namespace edgui
