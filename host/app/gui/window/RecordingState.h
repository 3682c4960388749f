// RecordingState — whether the scene holds a recording that has not been
// saved: keys recorded since the last save or export (or since the window
// opened). Keys are recorded by the tool window's Record, whose button the
// window watches; a change in the number of keys or in the last keyed
// frame, seen at any refresh or poll, counts as well. A scene without keys
// has nothing to lose.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstddef>

class QAbstractButton;
class QWidget;

namespace edgui {

class RecordingState : public QObject {
    Q_OBJECT

public:
    // The keys there are now count as saved.
    explicit RecordingState(QObject* parent = nullptr);

    // Follows the Record button of a module's window, if it has one.
    void Watch(QWidget* toolWindow);
    // Catches up with the host's keys.
    void Observe();
    bool Unsaved() const;
    // The recording as it stands has been written.
    void Saved();
    // A watched Record button is down: a recording runs.
    bool Recording() const;
    // The last frame that holds a key (-1: none).
    int LastFrame() const;

signals:
    void UnsavedChanged(bool unsaved);
    // A recording's run has returned (its click handler is done).
    void RunEnded();

private:
    struct Keys {
        std::size_t count = 0;
        int last = -1;
        bool operator==(const Keys&) const = default;
    };
    static Keys Now();
    void Update();

    Keys saved_;
    bool recorded_ = false;
    bool shown_ = false; // what UnsavedChanged last said
    QList<QPointer<QAbstractButton>> recordButtons_;
};

} // namespace edgui
