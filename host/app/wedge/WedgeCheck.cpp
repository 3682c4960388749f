/*
 * Tries a wedge's values on one live tool window before any variant runs. Run loads the scenario,
 * sets up the scene, loads the module, opens the window, applies record's settings and then has
 * TryAxes set the axes' values; the first failure stops it and is stored in the caller's
 * CheckFailure. VariantFrames reads only the scenario and shares FramesOf with Run, so both work
 * out the number of frames in the same way.
 */
#include "WedgeCheck.h"

#include "HeadlessHost.h"
#include "ScenarioDriver.h"
#include "ScenarioFile.h"
#include "TsxHost.h"

#include <memory>

namespace edhost {

namespace {

int FramesOf(const HeadlessOptions& record, const Scenario& scenario)
{
    return record.frames.value_or(scenario.frames.value_or(DefaultFrames));
}

class Check {
public:
    Check(const HeadlessOptions& record, CheckFailure& failure) : record_(record), failure_(failure) {}
    ~Check()
    {
        // The driver was given the host's window, so it goes first. Left to themselves, the
        // members would be destroyed in reverse order of declaration, host_ before driver_. The
        // scene is reset last, after a failed check too.
        driver_.reset();
        host_.reset();
        tsxhost::ResetScene();
    }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    std::optional<int> Run(const std::vector<WedgeAxis>& axes)
    {
        std::string error;
        std::optional<Scenario> scenario = LoadScenario(record_.scenario, error);
        if (!scenario)
            return Fail(ExitUsage, error);
        // Taken now because the scenario is moved into the driver on the next line.
        const int frames = FramesOf(record_, *scenario);
        driver_ = std::make_unique<ScenarioDriver>(std::move(*scenario), true);
        host_ = std::make_unique<HeadlessHost>(false);
        if (!driver_->SetUpScene(error) || !host_->LoadModule(record_.module, error))
            return Fail(ExitUsage, error);
        QWidget* window = host_->OpenToolWindow(error);
        if (window == nullptr)
            return Fail(ExitFailed, error);
        driver_->ToolWindowOpened(window, host_->MadeByWindow());
        if (!driver_->CaptureMaterials(error))
            return Fail(ExitFailed, error);
        if (!driver_->CheckActions(error) || !driver_->ApplySettings(record_.sets, error) || !TryAxes(axes, error))
            return Fail(ExitUsage, error);
        return frames;
    }

private:
    std::nullopt_t Fail(int code, const std::string& message)
    {
        failure_ = {code, message};
        return std::nullopt;
    }

    bool TryAxes(const std::vector<WedgeAxis>& axes, std::string& error)
    {
        const ControlSetter& controls = driver_->Controls();
        std::vector<std::pair<const QWidget*, std::string>> varied; // control, its axis
        for (const WedgeAxis& axis : axes) {
            // The first value finds the control, so an unknown name is told
            // as --set tells it.
            for (const std::string& value : axis.values)
                if (!controls.Set({axis.control, ControlValue::FromText(value), axis.origin}, error))
                    return false;
            // Controls are compared as widgets, not by name, so two names that lead to the same
            // one are caught. Each axis is compared with those before it, which covers every pair.
            const QWidget* control = controls.Find(axis.control, error);
            for (const auto& [other, origin] : varied)
                if (other == control) {
                    error = axis.origin + ": " + axis.control + " is the control that " + origin + " varies already";
                    return false;
                }
            for (const ControlSetting& set : record_.sets)
                if (controls.Find(set.control, error) == control) {
                    error = axis.origin + ": " + set.origin + " sets the same control, and every variant would undo it";
                    return false;
                }
            varied.emplace_back(control, axis.origin);
        }
        return true;
    }

    const HeadlessOptions& record_;
    CheckFailure& failure_;
    std::unique_ptr<ScenarioDriver> driver_;
    std::unique_ptr<HeadlessHost> host_;
};

} // namespace

std::optional<int> CheckWedge(const HeadlessOptions& record, const std::vector<WedgeAxis>& axes, CheckFailure& failure)
{
    // The temporary Check is destroyed before this returns, so the driver and host are gone and
    // the scene is reset by the time the caller has the answer.
    return Check(record, failure).Run(axes);
}

std::optional<int> VariantFrames(const HeadlessOptions& record)
{
    std::string error;
    const std::optional<Scenario> scenario = LoadScenario(record.scenario, error);
    if (!scenario)
        return std::nullopt;
    return FramesOf(record, *scenario);
}

} // namespace edhost
