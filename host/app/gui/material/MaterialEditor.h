// MaterialEditor — the host's editor of its active material: colour and
// alpha, the four shader slots with their parameters, and the material
// preview window that the tool window's Get grabs. It follows the active
// material when a module makes another one active (Set in the tool window).
#pragma once

#include "TsxApi43.h"

#include <QWidget>

class QLabel;
class QSpinBox;

namespace edhost {
class MaterialPreview;
}

namespace edgui {

class ShaderTree;

class MaterialEditor : public QWidget {
    Q_OBJECT

public:
    explicit MaterialEditor(QWidget* parent = nullptr);

    // Catches up with the host: another active material, or its colour
    // changed from elsewhere.
    void SyncFromHost();
    edhost::MaterialPreview* Preview() const { return preview_; }
    ShaderTree* Shaders() const { return shaders_; }
    // Sets the active material's colour and alpha.
    void SetColor(const TColorRGBA& color);

signals:
    void Message(const QString& text);
    void MaterialChanged();

private:
    void ShowColor(const TColorRGBA& color);
    void ColorSpinChanged();
    void PickColor();
    void PaintSelection();
    void TakeFromSelection();
    void NewMaterial();

    edhost::MaterialPreview* preview_;
    QLabel* title_;
    QSpinBox* channels_[4];
    ShaderTree* shaders_;
    tsxMATERIAL shown_ = 0;
    TColorRGBA shownColor_{};
};

} // namespace edgui
