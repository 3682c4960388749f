// HistoryStep — the common part of the window's undo steps: the history
// they report to, and the first redo that a step pushed after its change
// was made skips.
#pragma once

#include "SceneHistory.h"

#include <QUndoCommand>

#include <string>
#include <utility>

namespace edgui {

class HistoryStep : public QUndoCommand {
protected:
    // `alreadyDone`: the change was made before the step was pushed.
    HistoryStep(SceneHistory& history, const QString& text, bool alreadyDone)
        : QUndoCommand(text), history_(history), alreadyDone_(alreadyDone)
    {
    }

    // True the first time for a change made already: the push's redo.
    bool SkipFirstRedo() { return std::exchange(alreadyDone_, false); }
    // What the step works on has gone: the step does nothing and leaves the
    // history.
    void Gone(const std::string& what)
    {
        setObsolete(true);
        history_.Report(what + " is gone: \"" + text().toStdString() + "\" cannot be undone or redone");
    }
    void Failed(const std::string& message)
    {
        setObsolete(true);
        history_.Report(message);
    }

    SceneHistory& history_;

private:
    bool alreadyDone_;
};

} // namespace edgui
