// ShaderTree — the four shader slots of one material as a tree: a slot's
// shader with its parameters, a nested shader's parameters under it. The
// shader names and the parameter values are edited in place (a colour by
// double-clicking it); each edit is read back into the material through
// tsxhost::SetShader, or refused with a message.
#pragma once

#include "TsxHost.h"

#include <QTreeWidget>

#include <functional>

namespace edgui {

class ShaderTree : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int NameColumn = 0;
    static constexpr int TypeColumn = 1;
    static constexpr int ValueColumn = 2;

    explicit ShaderTree(QWidget* parent = nullptr);

    // Shows the slots of `material` (0: none).
    void ShowMaterial(tsxMATERIAL material);
    tsxMATERIAL Material() const { return material_; }
    // The item of a slot (1..4) and the parameter path below it.
    QTreeWidgetItem* ItemAt(int slot, const QList<int>& path = {}) const;

signals:
    void Message(const QString& text);
    void MaterialEdited();

private:
    void Edited(QTreeWidgetItem* item, int column);
    void DoubleClicked(QTreeWidgetItem* item, int column);
    // Applies `change` to the parameter (or shader, for an empty path) that
    // `item` stands for and stores the slot; false when it refused.
    bool Change(QTreeWidgetItem* item, const std::function<bool(tsxhost::ShaderSpec&, tsxhost::ShaderParam*)>& change);
    void Rebuild();

    tsxMATERIAL material_ = 0;
};

} // namespace edgui
