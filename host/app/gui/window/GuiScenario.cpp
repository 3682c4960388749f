#include "GuiScenario.h"

#include "HostWindow.h"
#include "ScenarioFile.h"
#include "ToolButton.h"
#include "ViewportWidget.h"

#include <QAbstractButton>

namespace edgui {

namespace {

QVector3D Qt3(const TVec3f& v) { return QVector3D(v.x, v.y, v.z); }

} // namespace

std::optional<GuiScenario> GuiScenario::Load(const std::string& nameOrFile, std::string& error)
{
    std::optional<edhost::Scenario> scenario = edhost::LoadScenario(nameOrFile, error);
    if (!scenario)
        return std::nullopt;
    return GuiScenario(std::move(*scenario));
}

bool GuiScenario::SetUp(HostWindow& window, std::string& error)
{
    if (scenario_.baseFrameRate)
        tsxhost::SetBaseFramerate(*scenario_.baseFrameRate);
    std::vector<tsxHANDLE> objects;
    if (!edhost::AddSceneObjects(scenario_.objects, objects, error))
        return false;
    for (std::size_t i = 0; i < objects.size(); ++i)
        mover_.Add(objects[i], scenario_.objects[i].placement, 0);
    if (!OpenToolWindow(window, error) || !edhost::CaptureMaterials(scenario_, *controls_, error) ||
        !ApplySettings(error) || !DoActions(0, error))
        return false;
    if (proxies_) {
        mover_.Add(proxies_->magnet, scenario_.magnet, 0);
        mover_.Add(proxies_->turbulence, scenario_.turbulence, 0);
    } else if (!scenario_.magnet.Empty() || !scenario_.turbulence.Empty()) {
        error = "cannot find the magnet's and the turbulence's proxies among the objects the tool window made";
        return false;
    }
    if (!PrimeEmitter(window, error))
        return false;
    AimCamera(window);
    return true;
}

bool GuiScenario::OpenToolWindow(HostWindow& window, std::string& error)
{
    if (window.ToolButton() == nullptr) {
        error = "no module is loaded, so there is no tool window to set up";
        return false;
    }
    const std::set<tsxHANDLE> before = edhost::ObjectSet();
    window.ToolButton()->click();
    if (window.ToolWindows().isEmpty()) {
        error = "the module opened no tool window on a click of its tool button";
        return false;
    }
    controls_.emplace(window.ToolWindows().front());
    proxies_ = edhost::FindForceProxies(edhost::NewPolyhedra(before));
    return true;
}

bool GuiScenario::ApplySettings(std::string& error)
{
    for (const edhost::ControlSetting& setting : scenario_.settings)
        if (!controls_->Set(setting, error))
            return false;
    return true;
}

bool GuiScenario::DoActions(int frame, std::string& error)
{
    return controls_->DoActions(scenario_.actions, frame, error);
}

bool GuiScenario::PrimeEmitter(HostWindow& window, std::string& error)
{
    if (!scenario_.emitter.LocationAt(0) && !scenario_.emitter.RotationDegreesAt(0))
        return true;
    auto* start = qobject_cast<QAbstractButton*>(controls_->Find("Start", error));
    auto* stop = qobject_cast<QAbstractButton*>(controls_->Find("ToolButton9", error));
    if (start == nullptr || stop == nullptr) {
        error = "the tool window has no Start and Stop buttons";
        return false;
    }
    const std::set<tsxHANDLE> before = edhost::ObjectSet();
    const QMetaObject::Connection once = QObject::connect(&window, &HostWindow::HostRefreshed, stop, [stop](tsxhost::Refresh kind) {
        if (kind == tsxhost::Refresh::ActiveView)
            stop->click();
    });
    start->click(); // returns when the one frame is done
    QObject::disconnect(once);
    const std::vector<tsxHANDLE> made = edhost::NewPolyhedra(before);
    if (made.empty()) {
        error = "the preview made no emitter";
        return false;
    }
    mover_.Add(made.front(), scenario_.emitter, 0);
    return true;
}

void GuiScenario::AimCamera(HostWindow& window)
{
    ViewportWidget& viewport = *window.Viewport();
    if (!scenario_.cameraGiven) {
        viewport.FrameAll();
        return;
    }
    Camera& camera = viewport.GetCamera();
    const edhost::CameraDef& wanted = scenario_.camera;
    if (wanted.yawDegrees)
        camera.yawDegrees = *wanted.yawDegrees;
    if (wanted.pitchDegrees)
        camera.pitchDegrees = *wanted.pitchDegrees;
    if (!wanted.target || !wanted.distance)
        viewport.FrameAll();
    if (wanted.target)
        camera.target = Qt3(*wanted.target);
    if (wanted.distance)
        camera.distance = *wanted.distance;
    viewport.update();
}

bool GuiScenario::AtFrame(int frame, std::string& error)
{
    mover_.MoveTo(frame);
    return DoActions(frame, error);
}

} // namespace edgui
