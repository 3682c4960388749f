// ScreenshotRun — `gui --screenshot`: what a person would do to show the
// modeller with the tool window at work, done by the host itself. It clicks
// the module's tool button, and with a preview wanted clicks Start in the
// tool window; the preview loop runs inside that click and calls the host's
// refresh once a frame, and after the frames asked for the picture is
// written and Stop clicked, from within that refresh, as a user's click
// would arrive between two frames. Then the host quits.
#pragma once

#include "GuiOptions.h"
#include "TsxHost.h"

#include <QObject>

#include <string>

class QAbstractButton;

namespace edgui {

class GuiScenario;
class HostWindow;

class ScreenshotRun : public QObject {
    Q_OBJECT

public:
    // `scenario` (or none) plays its keys and actions between the frames.
    ScreenshotRun(HostWindow& window, const GuiOptions& options, GuiScenario* scenario = nullptr);

    // Does it all; call with the window shown and the event loop running.
    void Run();
    // Exit status: 0 when the picture was written.
    int Result() const { return result_; }
    const std::string& Error() const { return error_; }

private:
    void OnRefresh(tsxhost::Refresh kind);
    bool Shoot();
    bool Fail(const std::string& error);
    QAbstractButton* ToolWindowButton(const char* name);

    HostWindow& window_;
    GuiOptions options_;
    GuiScenario* scenario_;
    int frames_ = 0;
    bool shot_ = false;
    int result_ = 1;
    std::string error_;
};

} // namespace edgui
