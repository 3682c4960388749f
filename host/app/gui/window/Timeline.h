// Timeline — the host's animation time: the active frame, a slider up to
// the last recorded key, first and last frame, and play / pause at the
// host's base frame rate. Showing a frame puts every keyed object and
// material where its keys say (tsxhost::ApplyKeysAt).
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace edgui {

class Timeline : public QWidget {
    Q_OBJECT

public:
    explicit Timeline(QWidget* parent = nullptr);

    // Follows the host: the slider's end from the last key, its position
    // from the active time. Shows nothing new.
    void SyncFromHost();
    // Makes `frame` (clamped to the recording) the active time and shows it.
    void ShowFrame(int frame);
    void Play();
    void Pause();
    bool IsPlaying() const { return timer_.isActive(); }
    int LastFrame() const;

signals:
    void FrameShown(int frame);
    void Message(const QString& text);

private:
    void Step();
    void UpdateLabel();
    void SetPosition(int frame);

    QToolButton* first_;
    QToolButton* play_;
    QToolButton* last_;
    QSlider* slider_;
    QSpinBox* frame_;
    QLabel* info_;
    QTimer timer_;
};

} // namespace edgui
