// RunGuard — the tool window's buttons that throw a recording away. Start
// and Record build the particles afresh and Shatter empties them: the
// recorded particles go, and their keys with them. A press on one of them
// (mouse or space bar) while a recording is not saved is held back and the
// question asked first (HostWindow::ConfirmDropRecording); on a yes the
// press goes on as a click. A press that stops a run (its button is down)
// passes, and so does a click made by the host itself (a scenario or a
// screenshot run).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace edgui {

class RecordingState;

class RunGuard : public QObject {
    Q_OBJECT

public:
    // `confirm(doing)` asks and says whether to go on.
    using Confirm = std::function<bool(const QString& doing)>;

    RunGuard(RecordingState& recording, Confirm confirm, QObject* parent = nullptr);

    // Guards the run buttons of a module's window, if it has them.
    void Guard(QWidget* toolWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordingState& recording_;
    Confirm confirm_;
};

} // namespace edgui
