// MaterialSteps — the undo steps of materials: an edit of one material's
// colour or shaders, painting an object, and another material made the
// active one.
#pragma once

#include "HistoryStep.h"
#include "ObjectStash.h"

#include <optional>

namespace edgui {

class MaterialEditStep : public HistoryStep {
public:
    static constexpr int kId = 0x4d45; // the steps that may merge

    MaterialEditStep(SceneHistory& history, tsxMATERIAL material, const MaterialState& before,
                     const MaterialState& after, const QString& text, int mergeKey);

    void redo() override;
    void undo() override;
    int id() const override { return mergeKey_ == SceneHistory::kNoMerge ? -1 : kId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void Put(const MaterialState& state);

    tsxMATERIAL material_;
    MaterialState before_;
    MaterialState after_;
    int mergeKey_;
};

// Painting gives the object one new material for all its faces and frees
// the old ones. The step keeps copies of its own of what was painted and,
// for an object of one material, of that material, and paints with them.
// An object of several materials can only be given back whole: its undo
// puts a copy of the object made before the paint in its place (as a
// delete's undo does, under a new handle).
class PaintStep : public HistoryStep {
public:
    PaintStep(SceneHistory& history, ObjectRefPtr ref, tsxMATERIAL paint, const QString& text);
    ~PaintStep() override;

    void redo() override;
    void undo() override;

private:
    tsxHANDLE PaintedObject();

    ObjectRefPtr ref_;
    tsxMATERIAL paint_ = 0;            // a copy of what is painted
    tsxMATERIAL oldOne_ = 0;           // a copy of the object's one material
    std::optional<ObjectStash> whole_; // the object before, when it had several
};

// Painting a metaball group's surface: the group's own material, which the
// plug-in never touches, so a group the module made may be painted too. The
// step keeps copies of what was painted and of the surface's material before.
class SurfacePaintStep : public HistoryStep {
public:
    SurfacePaintStep(SceneHistory& history, ObjectRefPtr group, tsxMATERIAL paint, const QString& text);
    ~SurfacePaintStep() override;

    void redo() override;
    void undo() override;

private:
    void PaintWith(tsxMATERIAL material, const char* again);

    ObjectRefPtr group_;
    tsxMATERIAL paint_ = 0;  // a copy of what is painted
    tsxMATERIAL before_ = 0; // a copy of the surface's material before
};

// The active material before and after.
class ActiveMaterialStep : public HistoryStep {
public:
    ActiveMaterialStep(SceneHistory& history, tsxMATERIAL before, tsxMATERIAL after, const QString& text);

    void redo() override;
    void undo() override;

private:
    void MakeActive(tsxMATERIAL material);

    tsxMATERIAL before_;
    tsxMATERIAL after_;
};

// A new free-standing material in the state of `source`; 0 when the host
// refuses.
tsxMATERIAL CopyOfMaterial(tsxMATERIAL source);

} // namespace edgui
