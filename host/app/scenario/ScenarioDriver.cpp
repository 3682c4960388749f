/*
 * Carries out a scenario step by step against the host scene and the tool window's controls.
 * SetUpScene comes first, and ToolWindowOpened must follow before any method that uses the
 * controls, because it fills controls_, which those methods dereference unchecked. Things that
 * move are registered with mover_ as their handles become known, and BetweenFrames then drives
 * them. The emitter's handle is found by comparing the scene's objects before and after a run
 * builds them, so the snapshot has to precede the build. Failures come back as false with the
 * reason in error.
 */
#include "ScenarioDriver.h"

#include "MemoryBudget.h"
#include "RunButtons.h"
#include "RunEstimate.h"

#include <QWidget>

#include <algorithm>

namespace edhost {

namespace {

// Orders an action against a bare frame number. Both argument orders are needed, because
// equal_range and binary_search compare the element with the value and the value with the element.
struct ByFrame {
    bool operator()(const ActionDef& action, int frame) const { return action.frame < frame; }
    bool operator()(int frame, const ActionDef& action) const { return frame < action.frame; }
};

} // namespace

ScenarioDriver::ScenarioDriver(Scenario scenario, bool recording)
    : scenario_(std::move(scenario)), recording_(recording), mover_(recording)
{
}

bool ScenarioDriver::SetUpScene(std::string& error)
{
    if (scenario_.baseFrameRate)
        tsxhost::SetBaseFramerate(*scenario_.baseFrameRate);
    std::vector<tsxHANDLE> objects;
    if (!AddSceneObjects(scenario_.objects, objects, error))
        return false;
    // Handle i is paired with definition i, so this relies on AddSceneObjects filling the list in
    // the scenario's order.
    for (std::size_t i = 0; i < objects.size(); ++i)
        mover_.Add(objects[i], scenario_.objects[i].placement, 0);
    return true;
}

void ScenarioDriver::ToolWindowOpened(QWidget* window, const std::vector<tsxHANDLE>& madeByWindow)
{
    controls_.emplace(window);
    proxies_ = FindForceProxies(madeByWindow);
}

bool ScenarioDriver::CaptureMaterials(std::string& error) const
{
    return edhost::CaptureMaterials(scenario_, *controls_, error);
}

bool ScenarioDriver::CheckActions(std::string& error) const
{
    for (const ActionDef& action : scenario_.actions) {
        for (const ControlSetting& setting : action.settings)
            if (controls_->Find(setting.control, error) == nullptr) {
                // Find leaves its reason in error; the setting's origin goes in front so that the
                // user sees which entry of the scenario named the control.
                error = setting.origin + ": " + error;
                return false;
            }
        for (const auto& [control, origin] : action.clicks) {
            QWidget* button = controls_->Find(control, error);
            if (button == nullptr) {
                error = origin + ": " + error;
                return false;
            }
            // The shatter run is a preview of its own, on a pool of its own:
            // inside a recording it would end it and take its particles.
            if (recording_ && button->objectName() == QLatin1String(ShatterButton)) {
                error = origin + ": " + control + " runs a preview of its own and cannot be part of a recording";
                return false;
            }
            // Before the run nothing would ever stop that preview.
            if (action.frame == 0 && button->objectName() == QLatin1String(ShatterButton)) {
                error = origin + ": " + control + " runs a preview of its own: click it at frame 1 or later";
                return false;
            }
        }
    }
    return true;
}

bool ScenarioDriver::ApplySettings(const std::vector<ControlSetting>& more, std::string& error) const
{
    // The scenario's own list goes first, so a control named in both lists ends up being set last
    // from the extra one.
    for (const std::vector<ControlSetting>* settings : {&scenario_.settings, &more})
        for (const ControlSetting& setting : *settings)
            if (!controls_->Set(setting, error))
                return false;
    return true;
}

bool ScenarioDriver::DoActions(int frame, std::string& error) const
{
    // In frame order: those of this frame are found by halving, so a long
    // list costs nothing in the frames between its actions.
    const auto [first, last] = std::equal_range(scenario_.actions.begin(), scenario_.actions.end(), frame, ByFrame{});
    for (auto it = first; it != last; ++it) {
        const ActionDef& action = *it;
        for (const ControlSetting& setting : action.settings)
            if (!controls_->Set(setting, error))
                return false;
        for (const auto& [control, origin] : action.clicks)
            if (!controls_->Click(control, origin, error))
                return false;
    }
    return true;
}

bool ScenarioDriver::CheckMemory(int frame, std::string& error) const
{
    const auto [first, last] = std::equal_range(scenario_.actions.begin(), scenario_.actions.end(), frame, ByFrame{});
    std::vector<ControlSetting> settings;
    bool shatter = false;
    for (auto it = first; it != last; ++it) {
        settings.insert(settings.end(), it->settings.begin(), it->settings.end());
        for (const auto& [control, origin] : it->clicks) {
            // A control that is not found counts as no shatter here; CheckActions is where a
            // missing name gets reported.
            std::string ignored;
            const QWidget* button = controls_->Find(control, ignored);
            shatter = shatter || (button != nullptr && button->objectName() == QLatin1String(ShatterButton));
        }
    }
    RunEstimate run;
    // The estimate must describe the pool as it will be after the due settings, which have not
    // been made yet at this point. With none due, the controls already tell it.
    run.pool = settings.empty() ? CurrentPool(*controls_) : PoolAfter(*controls_, settings);
    // The keys still to come are what count: at frame 30 of 100, 70 frames remain. When the run
    // length is unknown, frames_ is 0 and the difference goes negative, which max turns into 0,
    // meaning no keys.
    run.recordedFrames = recording_ ? std::max(frames_ - frame, 0) : 0;
    run.shatter = shatter;
    const std::optional<std::string> refusal = RefusalFor(run, edexport::FreeMemoryBytes());
    if (refusal)
        error = *refusal;
    return !refusal;
}

bool ScenarioDriver::PlaceProxies(std::string& error)
{
    // The proxies are looked for only when a track needs them, so a scenario that leaves both
    // alone runs even if they were not found.
    if (scenario_.magnet.Empty() && scenario_.turbulence.Empty())
        return true;
    if (!proxies_) {
        error = "cannot find the magnet's and the turbulence's proxies among the objects the tool window made";
        return false;
    }
    mover_.Add(proxies_->magnet, scenario_.magnet, 0);
    mover_.Add(proxies_->turbulence, scenario_.turbulence, 0);
    return true;
}

bool ScenarioDriver::PrimeEmitter(const std::function<bool(std::string&)>& runOneFrame, std::string& error)
{
    // Asks for values at frame 0 rather than for an empty track: an emitter whose first key is at
    // frame 5 needs no preview and is picked up by FrameShown.
    if (!scenario_.emitter.LocationAt(0) && !scenario_.emitter.RotationDegreesAt(0))
        return true;
    const std::set<tsxHANDLE> before = ObjectSet();
    if (!runOneFrame(error))
        return false;
    const std::vector<tsxHANDLE> made = NewPolyhedra(before);
    if (made.empty()) {
        error = "the preview made no emitter";
        return false;
    }
    emitter_ = made.front();
    mover_.Add(emitter_, scenario_.emitter, 0);
    return true;
}

void ScenarioDriver::RunStarting()
{
    beforeRun_ = ObjectSet();
}

void ScenarioDriver::FrameShown(int frame)
{
    // Once the emitter is known, from PrimeEmitter or an earlier frame, it is not looked for or
    // registered again.
    if (emitter_ != 0)
        return;
    const std::vector<tsxHANDLE> made = NewPolyhedra(beforeRun_);
    emitter_ = made.empty() ? 0 : made.front();
    if (emitter_ != 0 && !scenario_.emitter.Empty())
        mover_.Add(emitter_, scenario_.emitter, frame);
}

bool ScenarioDriver::BetweenFrames(int next, std::string& error)
{
    // Things are moved before the actions are done. The memory check has to precede DoActions,
    // since making a setting or clicking a button can start the build it is meant to refuse;
    // frames without actions skip it.
    mover_.MoveTo(next);
    const bool due = std::binary_search(scenario_.actions.begin(), scenario_.actions.end(), next, ByFrame{});
    return (!due || CheckMemory(next, error)) && DoActions(next, error);
}

} // namespace edhost
