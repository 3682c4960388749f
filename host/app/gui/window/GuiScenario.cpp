/*
 * Sets a scenario up through the live window, pressing the same buttons a user would. SetUp builds
 * the scene, opens the tool window, lets the driver apply its settings, actions and proxies,
 * primes the emitter and last aims the camera; AtFrame then serves the later frames. The driver
 * carries the state between these steps, and the first step to fail ends the setup.
 */
#include "GuiScenario.h"

#include "HostWindow.h"
#include "RunButtons.h"
#include "ToolButton.h"
#include "ViewportWidget.h"

#include <QAbstractButton>

namespace edgui {

namespace {

QVector3D Qt3(const TVec3f& v)
{
    return QVector3D(v.x, v.y, v.z);
}

} // namespace

bool GuiScenario::SetUp(HostWindow& window, std::string& error)
{
    const std::set<tsxHANDLE> before = edhost::ObjectSet();
    if (!driver_.SetUpScene(error))
        return false;
    // The scenario's objects are the user's, as if added by hand.
    for (tsxHANDLE object : edhost::NewPolyhedra(before))
        window.History().Adopt(object);
    // Evaluated left to right, so the driver has been given the tool window before it is asked for
    // materials or settings.
    if (!OpenToolWindow(window, error) || !driver_.CaptureMaterials(error) || !driver_.ApplySettings({}, error) ||
        !driver_.DoActions(0, error) || !driver_.PlaceProxies(error))
        return false;
    if (!driver_.PrimeEmitter([&](std::string& failed) { return RunOneFrame(window, failed); }, error))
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
    // A fresh snapshot, taken after the scene is built, so that the driver is handed just the
    // polyhedra that appeared with the click.
    const std::set<tsxHANDLE> before = edhost::ObjectSet();
    window.ToolButton()->click();
    if (window.ToolWindows().isEmpty()) {
        error = "the module opened no tool window on a click of its tool button";
        return false;
    }
    driver_.ToolWindowOpened(window.ToolWindows().front(), edhost::NewPolyhedra(before));
    return true;
}

// Start, and Stop as soon as the viewport has drawn the first frame.
bool GuiScenario::RunOneFrame(HostWindow& window, std::string& error)
{
    auto* start = qobject_cast<QAbstractButton*>(driver_.Controls().Find(edhost::StartButton, error));
    auto* stop = qobject_cast<QAbstractButton*>(driver_.Controls().Find(edhost::StopButton, error));
    if (start == nullptr || stop == nullptr) {
        error = "the tool window has no Start and Stop buttons";
        return false;
    }
    // Connected before the click on Start, which does not return until the run is over.
    // Disconnecting afterwards keeps later runs from being stopped at their first frame.
    const QMetaObject::Connection once =
        QObject::connect(&window, &HostWindow::HostRefreshed, stop, [stop](tsxhost::Refresh kind) {
            if (tsxhost::EndsFrame(kind))
                stop->click();
        });
    start->click(); // returns when the one frame is done
    QObject::disconnect(once);
    return true;
}

void GuiScenario::AimCamera(HostWindow& window)
{
    const edhost::Scenario& scenario = driver_.Get();
    ViewportWidget& viewport = *window.Viewport();
    if (!scenario.cameraGiven) {
        viewport.FrameAll();
        return;
    }
    Camera& camera = viewport.GetCamera();
    const edhost::CameraDef& wanted = scenario.camera;
    if (wanted.yawDegrees)
        camera.yawDegrees = *wanted.yawDegrees;
    if (wanted.pitchDegrees)
        camera.pitchDegrees = *wanted.pitchDegrees;
    // Framing comes before the given values are written, so that they have the last word: with
    // just a distance of 50 given, the target is left to FrameAll and the distance ends at 50.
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
    // The frame before is reported as shown first: for frame 5, FrameShown gets 4 and
    // BetweenFrames gets 5.
    driver_.FrameShown(frame - 1);
    return driver_.BetweenFrames(frame, error);
}

} // namespace edgui
