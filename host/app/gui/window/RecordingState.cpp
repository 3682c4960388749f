/*
 * Tells whether recorded keys would be lost, by comparing the host's key count and last keyed
 * frame with those at the last save. A difference, or a finished Record click, sets recorded_,
 * which stays set until Saved(); Update then signals only when the answer changes.
 */
#include "RecordingState.h"

#include "RunButtons.h"
#include "TsxHost.h"

#include <QAbstractButton>
#include <QWidget>

namespace edgui {

RecordingState::RecordingState(QObject* parent) : QObject(parent), saved_(Now()) {}

RecordingState::Keys RecordingState::Now()
{
    return {tsxhost::KeyCount(), tsxhost::LastKeyFrame()};
}

// The module's own handler runs the recording inside the click and was
// connected when its window was made, so this one runs once it returns.
void RecordingState::Watch(QWidget* toolWindow)
{
    auto* record = toolWindow->findChild<QAbstractButton*>(QString::fromLatin1(edhost::RecordButton));
    if (record == nullptr || recordButtons_.contains(record))
        return;
    recordButtons_ << record;
    connect(record, &QAbstractButton::clicked, this, [this] {
        // Set without comparing, since a new recording can match the old in both numbers, say 300
        // keys up to frame 99 each time.
        recorded_ = true;
        Update();
        emit RunEnded();
    });
}

void RecordingState::Observe()
{
    if (!(Now() == saved_))
        recorded_ = true;
    Update();
}

bool RecordingState::Unsaved() const
{
    return recorded_ && tsxhost::KeyCount() > 0;
}

void RecordingState::Saved()
{
    saved_ = Now();
    recorded_ = false;
    Update();
}

bool RecordingState::Recording() const
{
    // A button destroyed with its tool window leaves a null pointer in the list.
    for (const QPointer<QAbstractButton>& record : recordButtons_)
        if (record && record->isChecked())
            return true;
    return false;
}

int RecordingState::LastFrame() const
{
    return tsxhost::LastKeyFrame();
}

void RecordingState::Update()
{
    if (Unsaved() == shown_)
        return;
    shown_ = Unsaved();
    emit UnsavedChanged(shown_);
}

} // namespace edgui
