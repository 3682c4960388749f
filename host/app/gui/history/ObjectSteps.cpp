/*
 * Carries out the undo steps for an object's presence and its placement. Both reach the object
 * through a shared ObjectRef and check that it lives before touching it. Presence steps swap
 * between a live handle and a stash, and tell SceneHistory of each swap so that other steps on the
 * object follow.
 */
#include "ObjectSteps.h"

namespace edgui {

PresenceStep::PresenceStep(SceneHistory& history, ObjectRefPtr ref, Kind kind, const QString& text)
    : HistoryStep(history, text, kind == Kind::Create), ref_(std::move(ref)), kind_(kind)
{
}

void PresenceStep::redo()
{
    // QUndoStack::push calls redo at once, when a Create step's object already exists.
    if (SkipFirstRedo())
        return;
    kind_ == Kind::Create ? Bring() : Take();
}

void PresenceStep::undo()
{
    kind_ == Kind::Create ? Take() : Bring();
}

void PresenceStep::Take()
{
    const tsxHANDLE object = ref_->handle;
    if (!tsxhost::IsLive(object)) {
        Gone("The object");
        return;
    }
    history_.Deselect(object);
    std::string error;
    stash_ = ObjectStash::Take(object, error);
    if (!stash_) {
        Failed(error);
        return;
    }
    // The ref is shared, so other steps on this object now read handle 0.
    history_.Rebind(ref_, 0);
}

void PresenceStep::Bring()
{
    std::string error;
    const tsxHANDLE back = stash_ ? stash_->Bring(error) : 0;
    if (back == 0) {
        Failed(stash_ ? error : "Nothing was kept to give back");
        return;
    }
    // Bring has emptied the stash, so dropping it deletes nothing in the scene.
    stash_.reset();
    history_.Rebind(ref_, back);
    history_.Select(back);
}

PlacementStep::PlacementStep(SceneHistory& history, ObjectRefPtr ref, const tsxhost::Placement& before,
                             const tsxhost::Placement& after, const QString& text)
    : HistoryStep(history, text, true), ref_(std::move(ref)), before_(before), after_(after)
{
}

void PlacementStep::redo()
{
    if (!SkipFirstRedo())
        Put(after_);
}

void PlacementStep::undo()
{
    Put(before_);
}

// Location and rotation are what a drag changes; the size stays.
void PlacementStep::Put(const tsxhost::Placement& placement)
{
    const tsxHANDLE object = ref_->handle;
    if (!tsxhost::IsLive(object)) {
        Gone("The object");
        return;
    }
    TVec3f location = placement.location;
    TVec3f rotation = placement.rotation;
    tsxGNodeSetLocation(object, &location);
    tsxGNodeSetRotation(object, &rotation);
    history_.Select(object);
}

} // namespace edgui
