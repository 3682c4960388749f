/*
 * Shows the host's active material and sends the user's edits to it. An edit captures the state
 * before, changes the host, hands the change to the history if there is one, then shows what the
 * host now holds. shown_ and shownColor_ remember what is on display, so SyncFromHost can be
 * called repeatedly and redraws just on a difference. Swapping the active material follows the
 * same order, with the old handle read before the new one is set.
 */
#include "MaterialEditor.h"

#include "MainView.h"
#include "MaterialState.h"
#include "SceneHistory.h"
#include "ShaderTree.h"
#include "TsxHost.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace edgui {

namespace {

bool SameColor(const TColorRGBA& a, const TColorRGBA& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QPushButton* Button(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

MaterialEditor::MaterialEditor(QWidget* parent)
    : QWidget(parent), preview_(new edhost::MaterialPreview(this)), title_(new QLabel(this)),
      shaders_(new ShaderTree(this))
{
    setObjectName(QStringLiteral("MaterialEditor"));
    auto* colors = new QFormLayout;
    const char* const names[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        channels_[i] = new QSpinBox(this);
        channels_[i]->setRange(0, 255);
        channels_[i]->setObjectName(QString::fromLatin1(names[i]));
        colors->addRow(tr(names[i]), channels_[i]);
        // i is captured by value, so the slot still knows its channel after the loop has ended.
        connect(channels_[i], &QSpinBox::valueChanged, this, [this, i] { ColorSpinChanged(i); });
    }
    auto* pick = Button(tr("Colour..."), QStringLiteral("PickColour"), tr("Choose the colour and alpha"), this);
    colors->addRow(pick);

    auto* top = new QHBoxLayout;
    top->addWidget(preview_, 0, Qt::AlignTop);
    top->addLayout(colors, 1);

    auto* actions = new QHBoxLayout;
    auto* paint = Button(tr("Paint selection"), QStringLiteral("PaintSelection"),
                         tr("Give the selected object this material"), this);
    auto* take = Button(tr("From selection"), QStringLiteral("FromSelection"),
                        tr("Make a copy of the selected object's material the active one"), this);
    auto* fresh = Button(tr("New"), QStringLiteral("NewMaterial"), tr("Make a new material the active one"), this);
    for (QPushButton* b : {paint, take, fresh})
        actions->addWidget(b);

    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addLayout(top);
    column->addLayout(actions);
    column->addWidget(shaders_, 1);

    connect(pick, &QPushButton::clicked, this, &MaterialEditor::PickColor);
    connect(paint, &QPushButton::clicked, this, &MaterialEditor::PaintSelection);
    connect(take, &QPushButton::clicked, this, &MaterialEditor::TakeFromSelection);
    connect(fresh, &QPushButton::clicked, this, &MaterialEditor::NewMaterial);
    connect(shaders_, &ShaderTree::Message, this, &MaterialEditor::Message);
    connect(shaders_, &ShaderTree::MaterialEdited, this,
            [this](tsxMATERIAL material, const MaterialState& before, const QString& what) {
                // history_ is looked up when the signal arrives, so SetHistory may be called after
                // construction. The tree has already changed the material by then, and passes its
                // former state along.
                if (history_)
                    history_->MaterialEdited(material, before, what);
                preview_->update();
                emit MaterialChanged();
            });
    SyncFromHost();
}

void MaterialEditor::SyncFromHost()
{
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    const TColorRGBA color = tsxhost::ColorOf(active);
    // Another handle refreshes the whole editor, while a mere colour change leaves the shader tree
    // alone. A shader changed elsewhere on the same material is therefore not noticed here; Reload
    // is the way to show it.
    if (active != shown_) {
        shown_ = active;
        title_->setText(active ? tr("The host's active material") : tr("No active material"));
        title_->setToolTip(tr("Material handle %1").arg(active));
        shaders_->ShowMaterial(active);
        ShowColor(color);
        preview_->update();
    } else if (!SameColor(color, shownColor_)) {
        ShowColor(color);
        preview_->update();
    }
}

void MaterialEditor::ShowColor(const TColorRGBA& color)
{
    shownColor_ = color;
    const int values[] = {color.red, color.green, color.blue, color.alpha};
    for (int i = 0; i < 4; ++i) {
        // Without the blocker, setValue would call ColorSpinChanged and write a half-loaded colour
        // to the host. Going from 0 0 0 to 10 20 30, the first box alone would send 10 0 0 and
        // record it as the user's edit.
        const QSignalBlocker quiet(channels_[i]);
        channels_[i]->setValue(values[i]);
    }
}

void MaterialEditor::SetColor(const TColorRGBA& color, const QString& what, int mergeKey)
{
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    // Captured before the host call, since the history needs the state that undo goes back to.
    const MaterialState before = CaptureMaterial(active);
    TColorRGBA wanted = color;
    if (!tsxMaterialSetColor(active, &wanted)) {
        emit Message(tr("The host refused the colour"));
        // The spin boxes may already show the refused value, so they are set back to the host's
        // colour.
        ShowColor(tsxhost::ColorOf(active));
        return;
    }
    if (history_)
        history_->MaterialEdited(active, before, what, mergeKey);
    // Read back from the host, so shownColor_ matches it and the next SyncFromHost finds nothing
    // to redraw.
    ShowColor(tsxhost::ColorOf(active));
    preview_->update();
    emit MaterialChanged();
}

// Typing 230 is three changes of one channel: one step.
void MaterialEditor::ColorSpinChanged(int channel)
{
    const char* const names[] = {"Red", "Green", "Blue", "Alpha"};
    // The host takes a colour whole, so the other three channels go along unchanged. The boxes are
    // limited to 0 to 255, so the casts lose nothing. The channel index is the merge key: red
    // typed and then green gives keys 0 and 1, hence two steps.
    SetColor({uint8_t(channels_[0]->value()), uint8_t(channels_[1]->value()), uint8_t(channels_[2]->value()),
              uint8_t(channels_[3]->value())},
             tr(names[channel]), channel);
}

void MaterialEditor::PickColor()
{
    const TColorRGBA c = tsxhost::ColorOf(tsxhost::ActiveMaterial());
    const QColor chosen = QColorDialog::getColor(QColor(c.red, c.green, c.blue, c.alpha), this, tr("Active material"),
                                                 QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour. A chosen one goes without a merge key, so two
    // visits to the dialog stay two steps.
    if (chosen.isValid())
        SetColor({uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()), uint8_t(chosen.alpha())});
}

void MaterialEditor::Reload()
{
    // With shown_ at 0, an active material looks new to SyncFromHost, which then reloads the
    // shader tree as well as the colour.
    shown_ = 0;
    SyncFromHost();
}

void MaterialEditor::PaintSelection()
{
    const tsxSOBJ selected = tsxGetCurrentSelection();
    // With a history the painting is done by a step, which also brings the ownership check. The
    // code below paints directly and cannot be undone.
    if (history_) {
        const CommandResult result = history_->Paint(selected, tsxhost::ActiveMaterial());
        emit Message(QString::fromStdString(result.message));
        if (result.ok)
            emit MaterialChanged();
        return;
    }
    // A nonzero surface material marks the selection as part of a metaball, which is painted
    // through its group's surface instead of its faces.
    const bool surface = tsxhost::SurfaceMaterialOf(selected) != 0;
    if (!surface && tsxhost::KindOf(selected) != tsxhost::Kind::Polyhedron) {
        emit Message(tr("Select a polyhedron or a metaball to paint"));
        return;
    }
    // A metaball's look is its group's surface: painting one paints them all.
    const bool painted = surface ? tsxhost::PaintSurface(selected, tsxhost::ActiveMaterial())
                                 : tsxPolyhPaint(selected, tsxhost::ActiveMaterial()) != 0;
    if (!painted) {
        emit Message(tr("The host refused to paint %1").arg(QString::fromStdString(tsxhost::Name(selected))));
        return;
    }
    emit Message(tr("Painted %1").arg(QString::fromStdString(tsxhost::Name(selected))));
    emit MaterialChanged();
}

// The copy keeps the object's own material out of the editor's reach, so
// editing the active material never repaints the object behind its back.
void MaterialEditor::TakeFromSelection()
{
    const tsxSOBJ selected = tsxGetCurrentSelection();
    const tsxMATERIAL before = tsxhost::ActiveMaterial();
    const tsxMATERIAL surface = tsxhost::SurfaceMaterialOf(selected);
    const bool takes = surface != 0 || tsxhost::KindOf(selected) == tsxhost::Kind::Polyhedron;
    // No material is created for a selection that has none to give; copy stays 0 and the test
    // below turns that into the message.
    const tsxMATERIAL copy = takes ? tsxMaterialCreate() : 0;
    // A surface is copied by capturing its state and applying it, a polyhedron by asking the host
    // to fill the new material.
    const bool copied = surface != 0 ? copy != 0 && ApplyMaterial(copy, CaptureMaterial(surface))
                                     : tsxPolyhGetMaterial(selected, copy, 0) != 0;
    // The order matters: the copy becomes active only once it has been filled, so a failed copy
    // never replaces the active material.
    if (copy == 0 || !copied || !tsxMaterialSetActive(copy)) {
        // Nothing else refers to the new material yet, so it is destroyed here.
        if (copy != 0)
            tsxMaterialDestroy(copy);
        emit Message(tr("Select a polyhedron or a metaball to take its material"));
        return;
    }
    const QString name = QString::fromStdString(tsxhost::Name(selected));
    // Called after the switch, because ActiveMaterialChanged reads the new material from the host
    // and records nothing if it equals before.
    if (history_)
        history_->ActiveMaterialChanged(before, tr("Material from %1").arg(name));
    SyncFromHost();
    emit Message(tr("The active material is now a copy of %1's").arg(name));
}

void MaterialEditor::NewMaterial()
{
    // Has to be read before the switch, as undo makes this material active again.
    const tsxMATERIAL before = tsxhost::ActiveMaterial();
    const tsxMATERIAL fresh = tsxMaterialCreate();
    if (fresh == 0 || !tsxMaterialSetActive(fresh)) {
        emit Message(tr("The host could not make a new material"));
        return;
    }
    if (history_)
        history_->ActiveMaterialChanged(before, tr("New Material"));
    SyncFromHost();
    emit Message(tr("A new material is active"));
}

} // namespace edgui
