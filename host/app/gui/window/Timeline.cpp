/*
 * Keeps the slider, the number box and the host's active time on one frame. User input and the
 * playback timer all end in ShowFrame, which clamps the frame, sets the host's time, applies the
 * keys and then moves both controls with their signals blocked. SyncFromHost goes the other way,
 * reading range and time from the host without applying keys. It has to run when the recording
 * changes length, since ShowFrame leaves the ranges alone and the controls cap what they are
 * given.
 */
#include "Timeline.h"

#include "TsxHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace edgui {

namespace {

QToolButton* Button(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// Rounds to whole milliseconds: 24 fps gives 42, 30 fps gives 33. The lower bound of 1 matters
// above 2000 fps, where rounding gives 0 and a QTimer would fire as fast as the event loop turns.
// A rate of zero or less falls back to 33.
int FrameIntervalMs()
{
    const float rate = tsxAnimGetBaseFramerate();
    return rate > 0.0f ? std::max(1, int(std::lround(1000.0f / rate))) : 33;
}

} // namespace

Timeline::Timeline(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Timeline"));
    first_ = Button(QStringLiteral("|<"), QStringLiteral("FirstFrame"), tr("First frame"), this);
    play_ = Button(QStringLiteral("Play"), QStringLiteral("PlayPause"), tr("Play the recording at the base frame rate"),
                   this);
    last_ = Button(QStringLiteral(">|"), QStringLiteral("LastFrame"), tr("Last frame"), this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("TimeSlider"));
    frame_ = new QSpinBox(this);
    frame_->setObjectName(QStringLiteral("FrameNumber"));
    info_ = new QLabel(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, play_, last_})
        row->addWidget(w);
    row->addWidget(slider_, 1);
    row->addWidget(frame_);
    row->addWidget(info_);

    connect(first_, &QToolButton::clicked, this, [this] { ShowFrame(0); });
    connect(last_, &QToolButton::clicked, this, [this] { ShowFrame(LastFrame()); });
    connect(play_, &QToolButton::clicked, this, [this] { IsPlaying() ? Pause() : Play(); });
    connect(slider_, &QSlider::valueChanged, this, &Timeline::ShowFrame);
    connect(frame_, &QSpinBox::valueChanged, this, &Timeline::ShowFrame);
    connect(&timer_, &QTimer::timeout, this, &Timeline::Step);
    SyncFromHost();
}

// A negative answer means no keys; raising it to 0 keeps the ranges and the clamps below valid.
int Timeline::LastFrame() const
{
    return std::max(tsxhost::LastKeyFrame(), 0);
}

void Timeline::SetPosition(int frame)
{
    // Both controls report valueChanged to ShowFrame, so without the blockers each setValue here
    // would call it again.
    const QSignalBlocker blockSlider(slider_);
    const QSignalBlocker blockSpin(frame_);
    slider_->setValue(frame);
    frame_->setValue(frame);
}

void Timeline::SyncFromHost()
{
    const int last = LastFrame();
    {
        // A shorter range can push the current value down and signal it, which would apply keys
        // during a mere sync.
        const QSignalBlocker blockSlider(slider_);
        const QSignalBlocker blockSpin(frame_);
        slider_->setRange(0, last);
        frame_->setRange(0, last);
    }
    // The active time may lie between frames or past the end: 12.6 rounds to 13, and with a last
    // key at 10 the controls show 10.
    SetPosition(std::clamp(int(std::lround(tsxhost::ActiveTime())), 0, last));
    UpdateLabel();
}

void Timeline::ShowFrame(int frame)
{
    frame = std::clamp(frame, 0, LastFrame());
    tsxAnimSetActiveTime(float(frame));
    tsxhost::ApplyKeysAt(frame);
    SetPosition(frame);
    UpdateLabel();
    emit FrameShown(frame);
}

void Timeline::Play()
{
    // A single key at frame 0 counts as nothing to play too.
    if (tsxhost::LastKeyFrame() <= 0) {
        emit Message(tr("Nothing to play: record in the tool window first"));
        return;
    }
    timer_.start(FrameIntervalMs());
    play_->setText(tr("Pause"));
}

void Timeline::Pause()
{
    timer_.stop();
    play_->setText(tr("Play"));
}

// Playback goes round: after the last frame comes the first.
void Timeline::Step()
{
    // Read anew on each tick, because the recording can vanish while the timer runs; playback then
    // pauses itself.
    const int last = LastFrame();
    if (last <= 0) {
        Pause();
        return;
    }
    // With a last frame of 90, 89 goes to 90 and 90 to 0. The >= also brings back a slider left
    // beyond the end of a recording that has become shorter.
    ShowFrame(slider_->value() >= last ? 0 : slider_->value() + 1);
}

void Timeline::UpdateLabel()
{
    info_->setText(tr("frame %1 / %2   %3 fps")
                       .arg(slider_->value())
                       .arg(LastFrame())
                       .arg(double(tsxAnimGetBaseFramerate()), 0, 'g', 4));
}

} // namespace edgui
