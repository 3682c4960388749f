/*
 * Builds the embedded page whose knobs feed the engine's Settings. The constructor lays out the
 * tool bar and the groups first and attaches the callbacks last; from then on a knob's OnChange
 * runs a handler that copies Value() into its part of Settings. The starting mass and size do not
 * come this way: the main panel's FormCreate reads them from the knobs once the page exists.
 */
#include "ParticlesView.h"

#include "Align.h"
#include "FormHandlers.h"
#include "KnobSetup.h"
#include "PanelFonts.h"
#include "ParticleCore.h"
#include "ToolBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

// FormCreate assigns this after the constructor has returned, so code run during construction
// cannot find the new page here. Being a QPointer, it turns null by itself when the form is
// deleted.
QPointer<TParticlesForm> ParticlesForm;

namespace {

// PlaceLabel is given only the top-left corner, so the size has to be set afterwards.
QLabel* PlaceSizedLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    QLabel* label = PlaceLabel(parent, name, text, geometry.topLeft(), ArialFont(9));
    label->resize(geometry.size());
    return label;
}

// The button is hidden before it is added, so the bar's Arrange skips it and its 23 pixels of
// width take up no room.
QToolButton* HiddenToolButton(TToolBar* bar, const char* name, const QString& hint)
{
    QToolButton* button = MakeToolButton(bar, QString::fromLatin1(name), QString(), TButtonStyle::Push);
    button->setToolTip(hint);
    button->hide();
    bar->AddItem(button, 23);
    return button;
}

// The height of 135 is what the form's 164 pixels leave below the 29-pixel tool bar; change the
// three numbers together.
QGroupBox* PlaceLeftGroup(QWidget* parent, const char* name, const QString& caption, int width)
{
    QGroupBox* group = PlaceGroup(parent, name, caption, width, 135);
    SetAlign(group, TAlign::Left);
    return group;
}

} // namespace

TParticlesForm::TParticlesForm(QWidget* parent, const TKnobFaces& faces) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParticlesForm"));
    setWindowTitle(QStringLiteral("ParticlesForm"));
    setFont(SansSerifFont(11));
    // Must come before BuildToolBar, which takes the bar's width from the form.
    resize(494, 164);
    BuildToolBar();
    BuildMassGroup(faces);
    BuildSizeGroup(faces);
    BuildRotationGroup(faces);
    BuildHiddenGroups();
    // The starting positions are in; from now on every change is taken.
    AttachHandlers();
}

TParticlesForm::~TParticlesForm()
{
    // Done while the form is still whole: the knob callbacks capture `this`, and child widgets are
    // deleted only later, by the QWidget base destructor.
    DetachHandlers(this);
}

// The bar stays, empty: all of its items were put away.
void TParticlesForm::BuildToolBar()
{
    ToolBar9 = new TToolBar(this);
    ToolBar9->setObjectName(QStringLiteral("ToolBar9"));
    ToolBar9->setButtonHeight(23);
    ToolBar9->setBottomLine(true);
    // Items start 2 pixels down and are 23 high, so they would fill rows 2 to 24; the etched
    // bottom line takes rows 27 and 28 of the 29.
    ToolBar9->resize(width(), 29);
    SetAlign(ToolBar9, TAlign::Top);

    ToolButton3 = HiddenToolButton(ToolBar9, "ToolButton3", QStringLiteral("Record"));
    ToolButton1 = HiddenToolButton(ToolBar9, "ToolButton1", QStringLiteral("Delete"));
    ToolButton21 = ToolBar9->AddSeparator(QStringLiteral("ToolButton21"), 8);
    // Unlike the buttons, the separator is hidden after it was added; the bar's event filter sees
    // the change and lays the row out again.
    ToolButton21->hide();
    ToolButton7 = HiddenToolButton(ToolBar9, "ToolButton7", QStringLiteral("Previous Key"));
    ToolButton5 = HiddenToolButton(ToolBar9, "ToolButton5", QStringLiteral("Previous Frame"));

    Edit1 = new QLineEdit(QStringLiteral("0"), ToolBar9);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Frame"));
    Edit1->setFont(ArialFont(12, true));
    Edit1->hide();
    ToolBar9->AddItem(Edit1, 43, 23);

    ToolButton6 = HiddenToolButton(ToolBar9, "ToolButton6", QStringLiteral("Next Frame"));
    ToolButton18 = HiddenToolButton(ToolBar9, "ToolButton18", QStringLiteral("Next Key"));

    TrackBar9 = new QSlider(Qt::Horizontal, ToolBar9);
    TrackBar9->setObjectName(QStringLiteral("TrackBar9"));
    TrackBar9->setToolTip(QStringLiteral("Frame Shuttle"));
    TrackBar9->setValue(0);
    TrackBar9->hide();
    ToolBar9->AddItem(TrackBar9, 62, 23);
}

void TParticlesForm::BuildMassGroup(const TKnobFaces& faces)
{
    GroupBox4 = PlaceLeftGroup(this, "GroupBox4", QStringLiteral("Mass"), 56);
    MassKnob = PlaceKnob(GroupBox4, {"MassKnob", faces.Knob32, 0, 1000, 100, 1, 1, 17, 15, 10, 3}, {11, 17});
    // The edit is handed the knob itself, so MassKnob has to be created first; the member holds no
    // usable pointer before that.
    KnobEdit6 = PlaceKnobEdit(GroupBox4, "KnobEdit6", MassKnob, {11, 56, 33, 20}, ArialFont(9));
    FineLabel = PlaceSizedLabel(GroupBox4, "FineLabel", QStringLiteral("Jitter"), {17, 82, 21, 12});
    Knob2 = PlaceKnob(GroupBox4, {"Knob2", faces.Knob26, 0, 20, 0, 1, 1, 13, 13, 7, 2}, {14, 93});
}

// Repeats the mass group's coordinates, so the knobs, edits and labels of the two groups stand
// level. Move a control in one and the other needs the same move.
void TParticlesForm::BuildSizeGroup(const TKnobFaces& faces)
{
    GroupBox12 = PlaceLeftGroup(this, "GroupBox12", QStringLiteral("Size"), 56);
    SizeKnob = PlaceKnob(GroupBox12, {"SizeKnob", faces.Knob32, 0, 100000, 300, 1000, 1, 17, 15, 10, 3}, {11, 17});
    KnobEdit5 = PlaceKnobEdit(GroupBox12, "KnobEdit5", SizeKnob, {11, 56, 33, 20}, ArialFont(9));
    Label1 = PlaceSizedLabel(GroupBox12, "Label1", QStringLiteral("Jitter"), {17, 82, 21, 12});
    Knob3 = PlaceKnob(GroupBox12, {"Knob3", faces.Knob26, 0, 20, 0, 1, 1, 13, 13, 7, 2}, {14, 93});
}

// The spin knobs show their values only as the angles of their dots.
void TParticlesForm::BuildRotationGroup(const TKnobFaces& faces)
{
    GroupBox1 = PlaceLeftGroup(this, "GroupBox1", QStringLiteral("Rotation"), 81);
    Label2 = PlaceSizedLabel(GroupBox1, "Label2", QStringLiteral("X"), {14, 33, 5, 12});
    Label3 = PlaceSizedLabel(GroupBox1, "Label3", QStringLiteral("Y"), {37, 33, 7, 12});
    Label4 = PlaceSizedLabel(GroupBox1, "Label4", QStringLiteral("Z"), {61, 33, 6, 12});
    // The three knobs share every setting except the name and the left edge, which goes 6, 29, 52
    // in steps of 23 pixels.
    const auto spin = [&](const char* name, int x) {
        return PlaceKnob(GroupBox1, {name, faces.Knob22, 0, 10000, 0, 1000, -5, 11, 11, 6, 2}, {x, 46});
    };
    RotateXKnob = spin("RotateXKnob", 6);
    RotateYKnob = spin("RotateYKnob", 29);
    RotateZKnob = spin("RotateZKnob", 52);
    Label8 = PlaceSizedLabel(GroupBox1, "Label8", QStringLiteral("Jitter"), {30, 82, 21, 12});
    RotationJitterKnob =
        PlaceKnob(GroupBox1, {"RotationJitterKnob", faces.Knob26, 0, 500, 0, 100, -5, 13, 13, 7, 2}, {26, 94});
}

// Hiding a group hides the controls inside it as well, so the check boxes and buttons need no
// hide() of their own. AttachHandlers connects none of them.
void TParticlesForm::BuildHiddenGroups()
{
    GroupBox3 = PlaceLeftGroup(this, "GroupBox3", QStringLiteral("Options"), 116);
    CheckBox1 = new QCheckBox(QStringLiteral("Hide Unused"), GroupBox3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(10, 18, 97, 17);
    CheckBox2 = new QCheckBox(QStringLiteral("Look Ahead"), GroupBox3);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(10, 36, 97, 17);
    GroupBox3->hide();

    GroupBox15 = PlaceLeftGroup(this, "GroupBox15", QStringLiteral("Material"), 131);
    SpeedButton1 = MakeToolButton(GroupBox15, QStringLiteral("SpeedButton1"), QStringLiteral("<-"), TButtonStyle::Push);
    SpeedButton1->setGeometry(96, 32, 23, 22);
    SpeedButton2 = MakeToolButton(GroupBox15, QStringLiteral("SpeedButton2"), QStringLiteral("->"), TButtonStyle::Push);
    SpeedButton2->setGeometry(96, 58, 23, 22);
    GroupBox15->hide();
}

// Each callback captures `this` and so must not run once the form is gone. Knob2 and Knob3 are
// left without one, which is why turning them does not reach Settings.
void TParticlesForm::AttachHandlers()
{
    MassKnob->OnChange = [this](QObject* sender) { MassKnobChange(sender); };
    SizeKnob->OnChange = [this](QObject* sender) { SizeKnobChange(sender); };
    for (TKnob* knob : {RotateXKnob, RotateYKnob, RotateZKnob})
        knob->OnChange = [this](QObject* sender) { RotateKnobChange(sender); };
    RotationJitterKnob->OnChange = [this](QObject* sender) { RotationJitterKnobChange(sender); };
}

// Covers later changes only. FormCreate copies the starting mass itself, because no callback was
// attached yet while the knob was being set up.
void TParticlesForm::MassKnobChange(QObject*)
{
    Settings.Mass = MassKnob->Value();
}

void TParticlesForm::SizeKnobChange(QObject*)
{
    Settings.Size = SizeKnob->Value();
}

// All three components are read whichever knob turned.
void TParticlesForm::RotateKnobChange(QObject*)
{
    Settings.Spin.x = RotateXKnob->Value();
    Settings.Spin.y = RotateYKnob->Value();
    Settings.Spin.z = RotateZKnob->Value();
}

// Jitter is a single number, not kept per axis as the spin is.
void TParticlesForm::RotationJitterKnobChange(QObject*)
{
    Settings.SpinJitter = RotationJitterKnob->Value();
}
