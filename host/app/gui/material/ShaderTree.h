// ShaderTree — the four shader slots of one material as a tree: a slot's
// shader with its parameters, a nested shader's parameters under it. The
// shader names and the parameter values are edited in place (a colour by
// double-clicking it); each edit is read back into the material through
// tsxhost::SetShader, or refused with a message. An edit taken says what the
// material was before it, for the window's undo.
#pragma once

#include "MaterialState.h"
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
    // `material` has changed from `before`; `what` names what changed.
    void MaterialEdited(tsxMATERIAL material, const edgui::MaterialState& before, const QString& what);

private:
    void Edited(QTreeWidgetItem* item, int column);
    void DoubleClicked(QTreeWidgetItem* item, int column);
    // Applies `change` to the parameter (or shader, for an empty path) that
    // `item` stands for and stores the slot; false when it refused. `before`
    // receives the material as it was.
    bool Change(QTreeWidgetItem* item, const std::function<bool(tsxhost::ShaderSpec&, tsxhost::ShaderParam*)>& change,
                MaterialState& before);
    // The name of what `item` stands for, as the undo step names it.
    QString WhatOf(QTreeWidgetItem* item) const;
    void Rebuild();

    tsxMATERIAL material_ = 0;
};

} // namespace edgui
