/*
 * Drives the window through its own buttons and leaves an exit status and a message behind. With a
 * preview, Run blocks inside the click on Start, and OnRefresh runs nested in that click, counting
 * frames until it takes the picture and clicks Stop. The members shot_, error_ and result_ carry
 * the outcome from the nested calls back to Run.
 */
#include "ScreenshotRun.h"

#include "CommandLine.h"
#include "GuiScenario.h"
#include "HostWindow.h"
#include "PngWriter.h"
#include "RunButtons.h"
#include "ToolButton.h"
#include "WindowPicture.h"
#include "WindowWait.h"

#include <QAbstractButton>
#include <QApplication>

namespace edgui {

ScreenshotRun::ScreenshotRun(HostWindow& window, const GuiOptions& options, GuiScenario* scenario)
    : window_(window), options_(options), scenario_(scenario)
{
}

// Returns false so that a bool method can fail in one statement.
bool ScreenshotRun::Fail(const std::string& error)
{
    error_ = error;
    result_ = 1;
    return false;
}

QAbstractButton* ScreenshotRun::ToolWindowButton(const char* name)
{
    for (QWidget* window : window_.ToolWindows())
        if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            return button;
    return nullptr;
}

void ScreenshotRun::Run()
{
    WaitUntilExposed(&window_);
    if (window_.ToolButton() == nullptr) {
        Fail("no module is loaded, so there is no tool window to show");
        return;
    }
    window_.ToolButton()->click();
    if (window_.ToolWindows().isEmpty()) {
        Fail("the module opened no tool window on a click of its tool button");
        return;
    }
    for (QWidget* tool : window_.ToolWindows())
        WaitUntilExposed(tool);
    if (!options_.startPreview) {
        Shoot();
        return;
    }
    QAbstractButton* start = ToolWindowButton(edhost::StartButton);
    if (start == nullptr) {
        Fail("the tool window has no Start button");
        return;
    }
    // Connected before the click, because the frames arrive during it, and cut afterwards so that
    // later refreshes are not counted.
    const QMetaObject::Connection counting =
        connect(&window_, &HostWindow::HostRefreshed, this, &ScreenshotRun::OnRefresh);
    if (scenario_ != nullptr)
        scenario_->RunStarting();
    start->click(); // returns when the preview has stopped
    disconnect(counting);
    // Neither a picture nor an error means the preview ended by itself before enough frames had
    // passed.
    if (!shot_ && error_.empty())
        Fail("the preview stopped after " + std::to_string(frames_) + " of " + std::to_string(options_.frames) +
             " frames");
}

void ScreenshotRun::OnRefresh(tsxhost::Refresh kind)
{
    if (!tsxhost::EndsFrame(kind) || shot_)
        return;
    ++frames_;
    std::string error;
    // The scenario acts before the count is compared, so it gets the last frame too: with 3 frames
    // asked for it sees 1, 2 and 3, and the picture follows its actions at 3.
    if (scenario_ != nullptr && !scenario_->AtFrame(frames_, error)) {
        Fail(error);
        shot_ = true; // no picture will come: stop the run
    } else if (frames_ < options_.frames) {
        return;
    } else {
        Shoot();
    }
    // Set before Stop is clicked, so a refresh that arrives during that click returns at the top.
    // It is set after a failed write as well, which is therefore not tried again.
    shot_ = true;
    if (QAbstractButton* stop = ToolWindowButton(edhost::StopButton))
        stop->click();
    else
        Fail("the tool window has no Stop button");
}

bool ScreenshotRun::Shoot()
{
    const QImage picture = PictureOfWindows(&window_, window_.ToolWindows());
    std::string error;
    if (picture.isNull())
        return Fail("the window gave no picture");
    if (!WritePngAtomically(picture, options_.screenshot, error)) {
        Fail(error);
        // Must follow Fail, which sets the status to 1.
        result_ = edhost::ExitUsage; // an output that cannot be written
        return false;
    }
    result_ = 0;
    return true;
}

} // namespace edgui
