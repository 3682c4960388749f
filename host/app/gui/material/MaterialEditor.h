// MaterialEditor — the host's editor of its active material: colour and
// alpha, the four shader slots with their parameters, and the material
// preview window that the tool window's Get grabs. It follows the active
// material when a module makes another one active (Set in the tool window).
// With a history, every edit is a step of it: the colour channels typed or
// stepped one after another are one step per channel.
#pragma once

#include "TsxApi43.h"

#include <QWidget>

class QLabel;
class QSpinBox;

namespace edhost {
class MaterialPreview;
}

namespace edgui {

class SceneHistory;
class ShaderTree;

class MaterialEditor : public QWidget {
    Q_OBJECT

public:
    explicit MaterialEditor(QWidget* parent = nullptr);

    // Where the edits go as steps (none: they are made, and that is all).
    void SetHistory(SceneHistory* history) { history_ = history; }
    // Catches up with the host: another active material, or its colour
    // changed from elsewhere.
    void SyncFromHost();
    // Shows the active material afresh, its shaders too (after an undo).
    void Reload();
    edhost::MaterialPreview* Preview() const { return preview_; }
    ShaderTree* Shaders() const { return shaders_; }
    // Sets the active material's colour and alpha; `what` names the step.
    void SetColor(const TColorRGBA& color, const QString& what = tr("Colour"), int mergeKey = -1);

signals:
    void Message(const QString& text);
    void MaterialChanged();

private:
    void ShowColor(const TColorRGBA& color);
    void ColorSpinChanged(int channel);
    void PickColor();
    void PaintSelection();
    void TakeFromSelection();
    void NewMaterial();

    edhost::MaterialPreview* preview_;
    QLabel* title_;
    QSpinBox* channels_[4];
    ShaderTree* shaders_;
    SceneHistory* history_ = nullptr;
    tsxMATERIAL shown_ = 0;
    TColorRGBA shownColor_{};
};

} // namespace edgui
