// SceneHistory — the modeller window's undo history (a QUndoStack) of what
// the user does to the scene: creating, importing and deleting objects,
// moving and turning them (one step per drag), and editing materials
// (colour and alpha, shader values and names, painting the selection,
// making another material the active one).
//
// Whose objects are whose. The user's objects are those the window made
// (its tool bar, Import, Open Scene, a scenario, an undo) and those there
// were when it opened. Every other object was made by the plug-in (the
// emitter, the force proxies, the particles, the slabs of a shatter): it
// holds their handles, deletes and remakes them itself (a pool rebuild).
// So the window moves and turns the plug-in's objects, undoably while they
// live, but neither deletes nor paints them: that is refused with a
// message, since a deleted object could only be given back under a new
// handle, which the plug-in would never learn. A step whose object or
// material has gone meanwhile (the plug-in deleted it) does nothing when
// undone or redone, says so, and leaves the history.
//
// Steps hold objects through an ObjectRef, never a bare handle: undoing a
// delete gives back an equal object with a new handle (see ObjectStash),
// and the steps before and after it follow the object to its new handle.
#pragma once

#include "MaterialState.h"
#include "SceneCommands.h"
#include "TsxHost.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace edgui {

// One object as the history knows it: its handle now (0 while deleted).
struct ObjectRef {
    tsxHANDLE handle = 0;
};
using ObjectRefPtr = std::shared_ptr<ObjectRef>;

class SceneHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int kUndoLimit = 200;
    static constexpr int kNoMerge = -1;

    explicit SceneHistory(QObject* parent = nullptr);

    QUndoStack& Stack() { return stack_; }
    // Takes back the last step, or does the next one again; says what
    // happened, for the status bar.
    QString Undo();
    QString Redo();

    // ---- whose objects are whose ----
    // Takes `object` as the user's.
    void Adopt(tsxHANDLE object);
    // Takes every object there is now as the user's.
    void AdoptExisting();
    bool IsUsers(tsxHANDLE object) const;
    // The plug-in's name, for the messages that refuse its objects.
    void SetModuleName(std::string name) { moduleName_ = std::move(name); }

    // ---- steps: each done already, or done by the call ----
    // `object`, just made by the window, becomes the user's; undo deletes it.
    void Created(tsxHANDLE object, const QString& text);
    // Deletes `object` undoably; the plug-in's objects are refused.
    CommandResult Delete(tsxHANDLE object);
    // A drag has placed `object`, which stood at `before`.
    void Placed(tsxHANDLE object, const tsxhost::Placement& before, bool turned);
    // `material` has been changed from `before`. Consecutive edits with the
    // same merge key (a colour channel typed digit by digit) are one step.
    void MaterialEdited(tsxMATERIAL material, const MaterialState& before, const QString& what,
                        int mergeKey = kNoMerge);
    // Gives `object` a copy of `material` for all its faces, undoably.
    // A polyhedron, or a metaball group's surface through the group or one
    // of its primitives.
    CommandResult Paint(tsxHANDLE object, tsxMATERIAL material);
    // Another material has been made the active one; `before` was.
    void ActiveMaterialChanged(tsxMATERIAL before, const QString& text);

    // ---- for the steps ----
    ObjectRefPtr RefOf(tsxHANDLE object);
    // The object of `ref` is now `handle` (0: deleted), the user's if it was.
    void Rebind(const ObjectRefPtr& ref, tsxHANDLE handle);
    void Select(tsxHANDLE object) { emit SelectRequested(object); }
    // Steps report only what went wrong.
    void Report(const std::string& message);
    // Before `object` goes: a selected object is let go of first.
    void Deselect(tsxHANDLE object);

signals:
    // The window selects `object` (0: nothing).
    void SelectRequested(tsxHANDLE object);
    void Message(const QString& text);

private:
    // Why `object` may not be `done` ("deleted"); empty when it may.
    std::string Refusal(tsxHANDLE object, const char* verb, const char* done) const;
    CommandResult PaintSurface(tsxHANDLE groupOrPrimitive, tsxMATERIAL material);

    QUndoStack stack_;
    std::unordered_map<tsxHANDLE, std::weak_ptr<ObjectRef>> refs_;
    std::unordered_set<tsxHANDLE> users_;
    std::string moduleName_ = "the plug-in";
    std::string lastReport_;
};

} // namespace edgui
