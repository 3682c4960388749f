/*
 * Builds tree items from a material's four shader slots and turns edits of those items back into
 * changed shaders. Each item carries its slot number and a list of parameter indices, not a
 * pointer, so the target is looked up afresh for every edit. Text edits and the colour dialog both
 * store through Change, which alters a copy of the slot's shader and writes the whole copy back.
 * After a store the tree is rebuilt from the material and the edit is announced together with the
 * state before it.
 */
#include "ShaderTree.h"

#include "ShaderParamText.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalBlocker>

namespace edgui {

namespace {

// Both roles are kept on column 0, whichever column is being edited. The path {2, 0} means the
// first parameter of the shader nested in the slot's third parameter.
constexpr int kSlotRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;

const char* const kSlotNames[] = {"Colour", "Reflectance", "Displacement", "Transparency"};

QIcon Swatch(const QColor& color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The parameter at `path` below a slot's shader; null for the empty path
// or a path that no longer fits the shader.
tsxhost::ShaderParam* ParamAt(tsxhost::ShaderSpec& shader, const QList<int>& path)
{
    // `level` turns null once a parameter has no nested shader, so a path that goes on past it
    // yields null on the next round. The result points into `shader` and is good only while that
    // copy lives and its parameter lists keep their size.
    tsxhost::ShaderSpec* level = &shader;
    tsxhost::ShaderParam* param = nullptr;
    for (int index : path) {
        if (level == nullptr || index < 0 || index >= int(level->params.size()))
            return nullptr;
        param = &level->params[index];
        level = param->nested.empty() ? nullptr : &param->nested.front();
    }
    return param;
}

// Adds one child per parameter, in index order and without gaps; ItemAt relies on this, as it uses
// path indices directly as child indices. Nested shaders recurse with the longer path `here`.
void FillParams(QTreeWidgetItem* parent, int slot, const tsxhost::ShaderSpec& shader, const QList<int>& path)
{
    for (int i = 0; i < int(shader.params.size()); ++i) {
        const tsxhost::ShaderParam& param = shader.params[i];
        QList<int> here = path;
        here << i;
        auto* item = new QTreeWidgetItem(parent);
        item->setText(ShaderTree::NameColumn, QString::fromLatin1(param.name.c_str()));
        item->setText(ShaderTree::TypeColumn, ParamTypeName(param.type));
        item->setText(ShaderTree::ValueColumn, ParamValueText(param));
        if (const std::optional<QColor> color = ParamColor(param))
            item->setIcon(ShaderTree::ValueColumn, Swatch(*color));
        item->setData(0, kSlotRole, slot);
        item->setData(0, kPathRole, QVariant::fromValue(here));
        // Tree items are not editable by default. The flag covers the whole item, not one column,
        // which is why Edited and DoubleClicked check the column themselves.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (param.type == tsxPARAM_SHADER && !param.nested.empty())
            FillParams(item, slot, param.nested.front(), here);
    }
}

} // namespace

ShaderTree::ShaderTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ShaderTree"));
    setColumnCount(3);
    setHeaderLabels({tr("Shader / parameter"), tr("Type"), tr("Value")});
    header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(TypeColumn, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QTreeWidget::itemChanged, this, &ShaderTree::Edited);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &ShaderTree::DoubleClicked);
}

void ShaderTree::ShowMaterial(tsxMATERIAL material)
{
    material_ = material;
    Rebuild();
}

void ShaderTree::Rebuild()
{
    // Filling in items emits itemChanged just as typing does; without the blocker each setText on
    // an attached item would reach Edited as if the user had made it.
    const QSignalBlocker quiet(this);
    clear();
    if (material_ == 0)
        return;
    for (int slot = 1; slot <= 4; ++slot) {
        const tsxhost::ShaderSpec shader = tsxhost::ShaderOf(material_, slot);
        auto* item = new QTreeWidgetItem(this);
        item->setText(NameColumn, tr(kSlotNames[slot - 1]));
        item->setText(TypeColumn, ParamTypeName(tsxPARAM_SHADER));
        item->setText(ValueColumn, QString::fromLatin1(shader.name.c_str()));
        item->setData(0, kSlotRole, slot);
        item->setData(0, kPathRole, QVariant::fromValue(QList<int>()));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        FillParams(item, slot, shader, {});
    }
    expandAll();
}

QTreeWidgetItem* ShaderTree::ItemAt(int slot, const QList<int>& path) const
{
    // With no material shown there are no top-level items, so every slot gives null here.
    if (slot < 1 || slot > topLevelItemCount())
        return nullptr;
    QTreeWidgetItem* item = topLevelItem(slot - 1);
    for (int index : path) {
        if (item == nullptr || index < 0 || index >= item->childCount())
            return nullptr;
        item = item->child(index);
    }
    return item;
}

bool ShaderTree::Change(QTreeWidgetItem* item,
                        const std::function<bool(tsxhost::ShaderSpec&, tsxhost::ShaderParam*)>& change,
                        MaterialState& before)
{
    const int slot = item->data(0, kSlotRole).toInt();
    const QList<int> path = item->data(0, kPathRole).value<QList<int>>();
    // Checked before the shader is read, since the material may have been deleted after the tree
    // was filled.
    if (!tsxhost::IsLive(material_)) {
        emit Message(tr("The material is gone"));
        return false;
    }
    tsxhost::ShaderSpec shader = tsxhost::ShaderOf(material_, slot);
    tsxhost::ShaderParam* param = ParamAt(shader, path);
    // A null parameter is normal for the empty path, which stands for the slot's shader itself;
    // for a longer path it means the shader no longer has that parameter.
    if (!path.isEmpty() && param == nullptr)
        return false;
    if (!change(shader, param))
        return false;
    // `change` has touched only the local copy, so the capture still sees the old material. It
    // must come before SetShader, and a refused change leaves `before` untouched.
    before = CaptureMaterial(material_);
    tsxhost::SetShader(material_, slot, shader);
    return true;
}

QString ShaderTree::WhatOf(QTreeWidgetItem* item) const
{
    if (item->data(0, kPathRole).value<QList<int>>().isEmpty())
        return tr("%1 shader").arg(item->text(NameColumn));
    return item->text(NameColumn);
}

void ShaderTree::Edited(QTreeWidgetItem* item, int column)
{
    if (column != ValueColumn)
        return;
    const QString text = item->text(ValueColumn);
    const QString what = WhatOf(item);
    QString error;
    MaterialState before;
    const bool stored = Change(
        item,
        [&](tsxhost::ShaderSpec& shader, tsxhost::ShaderParam* param) {
            if (param != nullptr)
                return ParseParamValue(text, *param, error);
            // No parameter means a slot's top item was edited, so the text is a new shader name;
            // the shader's parameters are passed on as they were.
            if (!ValidShaderName(text, error))
                return false;
            shader.name = text.toLatin1().toStdString();
            return true;
        },
        before);
    // An empty error marks a refusal without a reason of its own: the material is gone, which
    // Change has already reported, or the path no longer fits.
    if (!stored && !error.isEmpty())
        emit Message(tr("%1 not taken: %2").arg(item->text(NameColumn), error));
    // Either way the tree shows what the material holds now.
    QMetaObject::invokeMethod(this, &ShaderTree::Rebuild, Qt::QueuedConnection);
    // The rebuild is queued because it deletes `item`, and itemChanged is delivered while that
    // item is still being updated. This signal therefore goes out before the tree is refilled.
    if (stored)
        emit MaterialEdited(material_, before, what);
}

void ShaderTree::DoubleClicked(QTreeWidgetItem* item, int column)
{
    if (column != ValueColumn)
        return;
    const QList<int> path = item->data(0, kPathRole).value<QList<int>>();
    tsxhost::ShaderSpec shader = tsxhost::ShaderOf(material_, item->data(0, kSlotRole).toInt());
    const tsxhost::ShaderParam* param = ParamAt(shader, path);
    const std::optional<QColor> current = param ? ParamColor(*param) : std::nullopt;
    // Shader names and values that are not colours get the text editor. It is opened by hand
    // because double-clicking is not among the edit triggers set in the constructor.
    if (!current) {
        editItem(item, ValueColumn);
        return;
    }
    const QColor chosen =
        QColorDialog::getColor(*current, this, item->text(NameColumn), QColorDialog::ShowAlphaChannel);
    // Cancelling the dialog gives an invalid colour.
    if (!chosen.isValid())
        return;
    // Taken now because Rebuild below deletes `item` before the signal is emitted.
    const QString what = WhatOf(item);
    MaterialState before;
    if (Change(
            item,
            [&](tsxhost::ShaderSpec&, tsxhost::ShaderParam* p) {
                // `p` is not null here: a current colour implies a non-empty path, and Change
                // refuses such a path when it finds no parameter.
                SetParamColor(*p, chosen);
                return true;
            },
            before)) {
        Rebuild();
        emit MaterialEdited(material_, before, what);
    }
}

} // namespace edgui
