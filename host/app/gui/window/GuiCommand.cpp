#include "GuiCommand.h"

#include "CommandHelp.h"
#include "GuiScenario.h"
#include "HostWindow.h"
#include "PluginModule.h"
#include "ScenarioFile.h"
#include "ScreenshotRun.h"
#include "WindowWait.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace edgui {

namespace {

// The viewport draws with OpenGL into a window: the offscreen and minimal
// platforms have none to give it.
bool HasDisplay(std::string& error)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string wanted = platform ? platform : "";
    if (wanted.rfind("offscreen", 0) == 0 || wanted.rfind("minimal", 0) == 0) {
        error =
            "QT_QPA_PLATFORM=" + wanted + " has no screen for the viewport; run it on a display (xvfb-run -a for none)";
        return false;
    }
    if (wanted.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display (DISPLAY is not set); run it on a display, or under xvfb-run -a";
        return false;
    }
    return true;
}

int Run(const GuiOptions& options, std::optional<GuiScenario>& scenario, std::ostream& err)
{
    static int argc = 1;
    static char name[] = "emberdrift-host";
    static char* argv[] = {name, nullptr};
    // The loops pace themselves on real milliseconds when a person watches.
    setenv("EMBERDRIFT_CLOCK", "real", 1);
    QApplication app(argc, argv);

    std::string error;
    const std::string path = options.module.empty() ? edhost::DefaultModulePath() : options.module;
    std::unique_ptr<edhost::PluginModule> module = edhost::PluginModule::Open(path, &error);
    if (!module) {
        err << "emberdrift-host gui: " << error << '\n';
        if (!options.screenshot.empty())
            return edhost::ExitFailed;
    }
    auto window = std::make_unique<HostWindow>(module.get());
    window->resize(options.width, options.height);
    window->show();
    if (!module)
        window->ShowStatus(QString::fromStdString(error));

    int status = edhost::ExitOk;
    ScreenshotRun run(*window, options, scenario ? &*scenario : nullptr);
    QTimer::singleShot(0, &run, [&] {
        WaitUntilExposed(window.get());
        if (scenario && !scenario->SetUp(*window, error)) {
            err << "emberdrift-host gui: " << error << '\n';
            status = edhost::ExitUsage;
            QApplication::quit();
            return;
        }
        if (options.screenshot.empty())
            return;
        run.Run();
        status = run.Result();
        if (status != 0)
            err << "emberdrift-host gui: " << run.Error() << '\n';
        QApplication::quit();
    });
    app.exec();
    // The tool windows step out of the main window when it goes, and go
    // themselves with the module. Nothing may draw text after the module is
    // unloaded: Qt's font cache may still hold names from its memory.
    window->ReleaseModule();
    window.reset();
    module.reset();
    return status;
}

} // namespace

int RunGui(const edhost::Arguments& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    std::string error;
    const std::optional<GuiOptions> options = ParseGuiOptions(args, error);
    if (!options) {
        err << "emberdrift-host gui: " << error << '\n' << edhost::UsageLine(GuiInfo()) << '\n';
        return edhost::ExitUsage;
    }
    if (!HasDisplay(error)) {
        err << "emberdrift-host gui: " << error << '\n';
        return edhost::ExitFailed;
    }
    std::optional<GuiScenario> scenario;
    if (!options->scenario.empty()) {
        std::optional<edhost::Scenario> loaded = edhost::LoadScenario(options->scenario, error);
        if (!loaded) {
            err << "emberdrift-host gui: " << error << '\n';
            return edhost::ExitUsage;
        }
        scenario.emplace(std::move(*loaded));
    }
    return Run(*options, scenario, err);
}

} // namespace edgui
