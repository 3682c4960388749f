/*
 * Carries out and reverses material edits, paintings and changes of the active material.
 * MaterialEditStep and ActiveMaterialStep record a change already made, so their first redo does
 * nothing, while the two paint steps do their painting in it. The paint steps own the copies they
 * get from CopyOfMaterial and destroy them; the other two hold handles of materials they do not
 * own. A step that finds its target gone or is refused by the host makes itself obsolete through
 * Gone or Failed.
 */
#include "MaterialSteps.h"

namespace edgui {

tsxMATERIAL CopyOfMaterial(tsxMATERIAL source)
{
    // The caller owns the copy. If the state cannot be applied, the new material is destroyed
    // again, so a half-made copy is never returned.
    const tsxMATERIAL copy = tsxhost::KindOf(source) == tsxhost::Kind::Material ? tsxMaterialCreate() : 0;
    if (copy != 0 && !ApplyMaterial(copy, CaptureMaterial(source))) {
        tsxMaterialDestroy(copy);
        return 0;
    }
    return copy;
}

MaterialEditStep::MaterialEditStep(SceneHistory& history, tsxMATERIAL material, const MaterialState& before,
                                   const MaterialState& after, const QString& text, int mergeKey)
    : HistoryStep(history, text, true), material_(material), before_(before), after_(after), mergeKey_(mergeKey)
{
}

void MaterialEditStep::redo()
{
    if (!SkipFirstRedo())
        Put(after_);
}

void MaterialEditStep::undo()
{
    Put(before_);
}

void MaterialEditStep::Put(const MaterialState& state)
{
    if (!ApplyMaterial(material_, state))
        Gone("The material");
}

// Keeps its own before_ and takes the later after_, so edits from A to B and from B to C undo in
// one go from C to A. The merge key is compared here because all steps that may merge share one
// id.
bool MaterialEditStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const MaterialEditStep*>(other);
    if (next == nullptr || next->material_ != material_ || next->mergeKey_ != mergeKey_)
        return false;
    after_ = next->after_;
    // Typed back to where it started: no step at all.
    if (SameMaterial(before_, after_))
        setObsolete(true);
    return true;
}

PaintStep::PaintStep(SceneHistory& history, ObjectRefPtr ref, tsxMATERIAL paint, const QString& text)
    : HistoryStep(history, text, false), ref_(std::move(ref)), paint_(CopyOfMaterial(paint))
{
}

PaintStep::~PaintStep()
{
    tsxMaterialDestroy(paint_);
    tsxMaterialDestroy(oldOne_);
}

tsxHANDLE PaintStep::PaintedObject()
{
    const tsxHANDLE object = ref_->handle;
    if (!tsxhost::IsLive(object)) {
        Gone("The object");
        return 0;
    }
    return object;
}

void PaintStep::redo()
{
    const tsxHANDLE object = PaintedObject();
    if (object == 0)
        return;
    std::string error;
    // The copy of a single material is made once and kept for later redos. The whole object is
    // copied anew each time, since undo uses that copy up.
    if (tsxhost::MaterialsOf(object).size() == 1) {
        if (oldOne_ == 0)
            oldOne_ = CopyOfMaterial(tsxhost::MaterialAt(object, 0));
    } else {
        whole_ = ObjectStash::CopyOf(object, error);
    }
    // Without something to undo with, the object is not painted at all. The error text is filled,
    // if at all, by the failed object copy.
    if (paint_ == 0 || (oldOne_ == 0 && !whole_) || !tsxPolyhPaint(object, paint_)) {
        Failed(error.empty() ? "The host refused to paint " + tsxhost::Name(object) : error);
        return;
    }
    history_.Select(object);
}

void PaintStep::undo()
{
    const tsxHANDLE object = PaintedObject();
    if (object == 0)
        return;
    // No whole copy means the object had one material, and painting with oldOne_ is enough.
    if (!whole_) {
        if (!tsxPolyhPaint(object, oldOne_))
            Failed("The host refused to paint " + tsxhost::Name(object) + " back");
        history_.Select(object);
        return;
    }
    // The copy goes in first, so that a refusal leaves the object as it is.
    std::string error;
    const tsxHANDLE back = whole_->Bring(error);
    whole_.reset();
    if (back == 0) {
        Failed(error);
        return;
    }
    // The old object leaves the selection before it is deleted. Rebind then gives ref_ the new
    // handle, through which a later redo finds the object.
    history_.Deselect(object);
    tsxSobjDelete(object);
    history_.Rebind(ref_, back);
    history_.Select(back);
}

// The surface's material is copied during construction, so the step must be made before the
// surface is painted. `group` has been moved from by then; group_ can be read because it is
// declared, and so initialised, before before_.
SurfacePaintStep::SurfacePaintStep(SceneHistory& history, ObjectRefPtr group, tsxMATERIAL paint, const QString& text)
    : HistoryStep(history, text, false), group_(std::move(group)), paint_(CopyOfMaterial(paint)),
      before_(CopyOfMaterial(tsxhost::SurfaceMaterialOf(group_->handle)))
{
}

SurfacePaintStep::~SurfacePaintStep()
{
    tsxMaterialDestroy(paint_);
    tsxMaterialDestroy(before_);
}

// Serves both directions; `again` only ends the message, as in "refused to paint X back". A
// material of 0, left by a failed copy, counts as a refusal.
void SurfacePaintStep::PaintWith(tsxMATERIAL material, const char* again)
{
    const tsxHANDLE group = group_->handle;
    if (!tsxhost::IsLive(group)) {
        Gone("The metaball group");
        return;
    }
    if (material == 0 || !tsxhost::PaintSurface(group, material))
        Failed("The host refused to paint " + tsxhost::Name(group) + again);
}

void SurfacePaintStep::redo()
{
    PaintWith(paint_, "");
}

void SurfacePaintStep::undo()
{
    PaintWith(before_, " back");
}

ActiveMaterialStep::ActiveMaterialStep(SceneHistory& history, tsxMATERIAL before, tsxMATERIAL after,
                                       const QString& text)
    : HistoryStep(history, text, true), before_(before), after_(after)
{
}

void ActiveMaterialStep::redo()
{
    if (!SkipFirstRedo())
        MakeActive(after_);
}

void ActiveMaterialStep::undo()
{
    MakeActive(before_);
}

// Works on the material itself, not a copy, so a refusal is reported as the material being gone.
void ActiveMaterialStep::MakeActive(tsxMATERIAL material)
{
    if (!tsxMaterialSetActive(material))
        Gone("The material");
}

} // namespace edgui
