// ObjectSteps — the undo steps of objects: one made or deleted, one placed
// by a drag.
#pragma once

#include "HistoryStep.h"
#include "ObjectStash.h"

#include <optional>

namespace edgui {

// An object that the window made (undo deletes it, redo gives it back) or
// deletes (the other way round). What is deleted is kept as an ObjectStash.
class PresenceStep : public HistoryStep {
public:
    enum class Kind { Create, Delete };

    // A Create step is pushed once the object is made; a Delete step does
    // the delete when pushed.
    PresenceStep(SceneHistory& history, ObjectRefPtr ref, Kind kind, const QString& text);

    void redo() override;
    void undo() override;

private:
    void Take();
    void Bring();

    ObjectRefPtr ref_;
    Kind kind_;
    std::optional<ObjectStash> stash_;
};

// One drag: the placement before it and after it.
class PlacementStep : public HistoryStep {
public:
    PlacementStep(SceneHistory& history, ObjectRefPtr ref, const tsxhost::Placement& before,
                  const tsxhost::Placement& after, const QString& text);

    void redo() override;
    void undo() override;

private:
    void Put(const tsxhost::Placement& placement);

    ObjectRefPtr ref_;
    tsxhost::Placement before_;
    tsxhost::Placement after_;
};

} // namespace edgui
