// ScenarioDriver — plays a scenario in the host, for the headless runner and
// the modeller window alike. Before the run: the base frame rate and the
// objects (before the tool window opens), then in the open tool window the
// materials captured, the settings made and the frame-0 actions done through
// its controls, the force proxies placed and the emitter placed. During the
// run: after each frame it finds the emitter the run made, and between two
// frames it moves what the keys move and does that frame's actions.
//
// What stays with the host: opening the tool window, pressing the run
// buttons, and when the work between two frames is done (the headless runner
// in the loop's next message pump, the modeller window in its refresh).
#pragma once

#include "ControlSetter.h"
#include "Scenario.h"
#include "SceneSetup.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace edhost {

class ScenarioDriver {
public:
    // `recording`: the things that move get a placement key at every frame,
    // and no action may click Shatter.
    ScenarioDriver(Scenario scenario, bool recording);
    // The tracks it follows are its scenario's own: it stays where it is.
    ScenarioDriver(const ScenarioDriver&) = delete;
    ScenarioDriver& operator=(const ScenarioDriver&) = delete;

    const Scenario& Get() const { return scenario_; }

    // The base frame rate and the objects, placed at frame 0.
    bool SetUpScene(std::string& error);
    // The window a click on the tool button opened, and the polyhedra that
    // opening it added to the scene (among them the force proxies).
    void ToolWindowOpened(QWidget* window, const std::vector<tsxHANDLE>& madeByWindow);
    const ControlSetter& Controls() const { return *controls_; }

    bool CaptureMaterials(std::string& error) const;
    // Every control an action names must be there before the run starts,
    // so that a misspelt name stops the command before anything is written.
    // The values are checked when they are set.
    bool CheckActions(std::string& error) const;
    // The scenario's settings in order, then `more` (the command line's).
    bool ApplySettings(const std::vector<ControlSetting>& more, std::string& error) const;
    // The settings and then the clicks of every action due at `frame`, in
    // order; false at the first that fails.
    bool DoActions(int frame, std::string& error) const;
    // The frames the run will take, for the estimate of a recording's keys
    // (0, the default: not known, no estimate of keys).
    void SetRunLength(int frames) { frames_ = frames; }
    // Whether the run fits in the memory free once the actions due at
    // `frame` are done (see RunEstimate); false with the reason. Called
    // before the run and before every frame with actions, so the plug-in
    // never starts to build what cannot fit.
    bool CheckMemory(int frame, std::string& error) const;
    bool PlaceProxies(std::string& error);
    // The emitter exists once a run has built the pool: a placement at
    // frame 0 needs a first frame of preview, which `runOneFrame` runs
    // (Start, then Stop after its first frame), as a user would start and
    // stop before moving the emitter into place.
    bool PrimeEmitter(const std::function<bool(std::string&)>& runOneFrame, std::string& error);

    // Call as the run button is pressed: the emitter is the first
    // polyhedron the run adds.
    void RunStarting();
    // After frame `frame` (from 0) has been shown: an emitter that came
    // with it is followed along its track from there on.
    void FrameShown(int frame);
    // Between two frames, before frame `next` is computed.
    bool BetweenFrames(int next, std::string& error);
    // 0 until the run has made one.
    tsxHANDLE Emitter() const { return emitter_; }
    // Whether `object` appeared once the run button was pressed.
    bool MadeByRun(tsxHANDLE object) const { return beforeRun_.count(object) == 0; }

private:
    Scenario scenario_;
    const bool recording_;
    PlacementMover mover_;
    std::optional<ControlSetter> controls_;
    std::optional<ForceProxies> proxies_;
    std::set<tsxHANDLE> beforeRun_;
    tsxHANDLE emitter_ = 0;
    int frames_ = 0;
};

} // namespace edhost
