/*
 * Holds back a press on a guarded button while a recording is unsaved, asks through the confirm
 * callback and, on a yes, clicks the button itself. Guard stores on each button the words for the
 * question, and eventFilter reads them back.
 */
#include "RunGuard.h"

#include "RecordingState.h"
#include "RunButtons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace edgui {

namespace {

const char* const kDoingProperty = "emberdriftDropsRecording";

struct Guarded {
    const char* button;
    const char* doing;
};
const Guarded kGuarded[] = {
    {edhost::StartButton, "starting the preview"},
    {edhost::RecordButton, "recording again"},
    {edhost::ShatterButton, "shattering"},
};

bool IsPress(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress)
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    return false;
}

} // namespace

RunGuard::RunGuard(RecordingState& recording, Confirm confirm, QObject* parent)
    : QObject(parent), recording_(recording), confirm_(std::move(confirm))
{
}

void RunGuard::Guard(QWidget* toolWindow)
{
    for (const Guarded& g : kGuarded)
        if (auto* button = toolWindow->findChild<QAbstractButton*>(QString::fromLatin1(g.button))) {
            button->setProperty(kDoingProperty, QString::fromLatin1(g.doing));
            button->installEventFilter(this);
        }
}

// The question comes outside the press, and the click after it, from the
// event loop: the run then goes on inside that click, as it does when the
// button is clicked.
bool RunGuard::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !IsPress(event) || !button->isEnabled() || button->isChecked() || !recording_.Unsaved())
        return false;
    const QString doing = button->property(kDoingProperty).toString();
    // click() sends no mouse or key event, so it does not come back through this filter, even
    // after Discard, when the recording still counts as unsaved. The QPointer covers a button
    // destroyed while the question is open.
    QTimer::singleShot(0, this, [this, doing, target = QPointer<QAbstractButton>(button)] {
        if (confirm_(doing) && target)
            target->click();
    });
    // Swallowing the press keeps the button from going down, so the release that follows does not
    // click it.
    return true;
}

} // namespace edgui
