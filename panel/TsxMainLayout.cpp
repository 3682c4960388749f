// The main panel's layout: every control at the place and size its layout
// gives it, with its starting value. No handler is attached here, so
// nothing that is set up raises one.
#include "TsxMain.h"

#include "Align.h"
#include "Bevel.h"
#include "FuzzyLabel.h"
#include "Image.h"
#include "Knob.h"
#include "KnobSetup.h"
#include "PaintBox.h"
#include "PanelFonts.h"
#include "PanelPictures.h"
#include "StatusBar.h"
#include "ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The four pages that have a tool bar share this height; the Color page starts with a text and an
// etched line instead.
constexpr int PageToolBarHeight = 29;
// Knob groups and the two colour groups alike are made this tall, and their contents sit at fixed
// places inside. The lowest colour strip, for example, starts at 105 and is 8 high, so it ends at
// 113; a smaller height would soon cut it off.
constexpr int GroupHeight = 127;

// A knob group of the panel's standard layout: the main knob, its edit box,
// a label and a small knob under it.
constexpr QPoint MainKnobPlace(11, 17);
// Spans 56 to 76 vertically, which leaves 6 pixels before a label at 82. Groups with other
// contents, Focus and Turbulence, pass rectangles of their own.
constexpr QRect EditPlace(11, 56, 33, 20);
constexpr QPoint LabelPlace(17, 82);
constexpr QPoint SmallKnobPlace(14, 93);
// A fuzzy label gets a fixed box, not just a point, because its words are centred in it: the
// middle is 16 + 24 / 2 = 28, about the middle of the edit box above (11 + 33 / 2 = 27.5). Words
// of different length therefore stay in line with the knob's edit.
constexpr QRect FuzzyLabelPlace(16, 81, 24, 14);

QFont SmallFont()
{
    return ArialFont(9);
}

// The bar is sized but given no position: its place comes from the alignment. The page's width at
// this moment is only a starting value.
TToolBar* PlacePageToolBar(QWidget* page, const char* name)
{
    auto* bar = new TToolBar(page);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setBottomLine(true);
    bar->resize(page->width(), PageToolBarHeight);
    SetAlign(bar, TAlign::Top);
    return bar;
}

// The caller chooses just the width. No x position is passed, so where a group stands along the
// page is left to the alignment.
QGroupBox* PlaceLeftGroup(QWidget* page, const char* name, const QString& caption, int width)
{
    QGroupBox* group = PlaceGroup(page, name, caption, width, GroupHeight);
    SetAlign(group, TAlign::Left);
    return group;
}

// The edit is tied to `knob` on creation, so the knob has to be placed first.
TKnobEdit* PlaceStandardEdit(QWidget* group, const char* name, TKnob* knob)
{
    return PlaceKnobEdit(group, name, knob, EditPlace, SmallFont());
}

// Ties the label to an existing knob, so here too the knob comes first, whereas a plain label can
// be placed in any order. Both words are set before the knob is attached, so the label already has
// them when the two are joined.
TFuzzyLabel* PlaceFuzzyLabel(QWidget* group, const char* name, TKnob* knob, const QString& minWord,
                             const QString& maxWord)
{
    auto* label = new TFuzzyLabel(group);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(SmallFont());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(FuzzyLabelPlace);
    label->setMinString(minWord);
    label->setMaxString(maxWord);
    label->setKnob(knob);
    return label;
}

// The widget serves as a store for a picture that knobs draw with, not as something to look at. It
// is a child of the page, which owns it; knobs receive only the pointer.
TImage* PlaceKnobFace(QWidget* page, const char* name, int size)
{
    auto* image = new TImage(page);
    image->setObjectName(QString::fromLatin1(name));
    image->setAutoSize(true);
    image->setPicture(QPixmap::fromImage(KnobFacePicture(size)));
    // An explicit hide is needed: Qt shows child widgets together with their parent, and without
    // it the face would appear on the page.
    image->hide();
    return image;
}

// The icon carries two pictures: the plain one, and a second for QIcon::Active, the mode Qt uses
// while the user is interacting with the button, such as pointing at it. Qt switches between them,
// so no handler is needed.
QToolButton* AddRunButton(TToolBar* bar, const char* name, const QString& caption, TButtonStyle style)
{
    QToolButton* button = MakeToolButton(bar, QString::fromLatin1(name), caption, style);
    QIcon icon(QPixmap::fromImage(ToolButtonPicture(false)));
    icon.addPixmap(QPixmap::fromImage(ToolButtonPicture(true)), QIcon::Active);
    button->setIcon(icon);
    button->setIconSize(QSize(21, 21));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // No height is passed, so the button takes the bar's own button height, which BuildRunButtons
    // sets to 40.
    bar->AddItem(button, 37);
    return button;
}

QToolButton* AddCaptionButton(TToolBar* bar, const char* name, const QString& caption)
{
    QToolButton* button = MakeToolButton(bar, QString::fromLatin1(name), caption, TButtonStyle::Push);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->AddItem(button, 36);
    return button;
}

// The page is created without a parent because addTab hands it to the tab widget, which then owns
// it. Tabs appear in the order of these calls.
QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

// One colour channel, 0 to 255, starting at 0 as a new QSlider does. The page step of 2 replaces
// Qt's default of 10, so paging through the values stays fine-grained.
QSlider* PlaceColorTrack(QWidget* group, const QString& name, int y)
{
    auto* track = new QSlider(Qt::Horizontal, group);
    track->setObjectName(name);
    track->setRange(0, 255);
    track->setTickPosition(QSlider::NoTicks);
    track->setPageStep(2);
    track->setGeometry(18, y, 109, 16);
    return track;
}

} // namespace

// Has to run first in the constructor: AttachHandlers connects the controls made here, and
// FormCreate reads their starting values and puts the two embedded pages on their tabs.
void TTsxMainForm::BuildWindow()
{
    setObjectName(QStringLiteral("TsxMainForm"));
    setWindowTitle(QStringLiteral("Emberdrift 2.0 Alpha 2"));
    setFont(ArialFont(11));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ButtonFaceColor());
    setPalette(colors);
    setAutoFillBackground(true);
    move(224, 104);
    // A layout size only: FormCreate resizes the window to 323 by 261 afterwards. The widths taken
    // from width() below are therefore starting values, and the alignments decide the final ones.
    resize(412, 265);

    GroupBox3 = PlaceGroup(this, "GroupBox3", QStringLiteral("Simple Particles"), width(), 64);
    SetAlign(GroupBox3, TAlign::Top);
    BuildRunButtons();

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->resize(width(), 18);
    // Panels are addressed by index in this order; DecimateClick writes its error to index 2. That
    // last panel reaches to the right edge, so its 50 is nominal. Removing a panel would make
    // writes to index 2 vanish silently, since out-of-range panels are ignored.
    StatusBar->AddPanel(100);
    StatusBar->AddPanel(32);
    StatusBar->AddPanel(50);
    SetAlign(StatusBar, TAlign::Bottom);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Set on the tab bar alone, so the tabs get the small font while the pages keep the window's
    // size 11.
    PageControl1->tabBar()->setFont(SmallFont());
    SetAlign(PageControl1, TAlign::Client);
    BuildPages();
}

// Check buttons stay down until clicked again; Color starts down. The
// separator and the three buttons behind Color are never shown.
void TTsxMainForm::BuildRunButtons()
{
    ToolBar5 = new TToolBar(GroupBox3);
    ToolBar5->setObjectName(QStringLiteral("ToolBar5"));
    ToolBar5->setFont(SmallFont());
    // Height and top are set before any button is added because the setters only store the number
    // and do not lay the bar out again. The defaults, 22 and 2, are too low for a picture with a
    // caption under it.
    ToolBar5->setButtonHeight(40);
    ToolBar5->setItemTop(0);
    ToolBar5->setGeometry(2, 15, 400, 44);

    // Start and Record are check buttons because their click handlers read the down state to tell
    // a start from a stop. Stop needs no state: StopClick just ends the run and puts the other two
    // up.
    Start = AddRunButton(ToolBar5, "Start", QStringLiteral("Start"), TButtonStyle::Check);
    ToolButton9 = AddRunButton(ToolBar5, "ToolButton9", QStringLiteral("Stop"), TButtonStyle::Push);
    Rec = AddRunButton(ToolBar5, "Rec", QStringLiteral("Record"), TButtonStyle::Check);
    ToolButton4 = ToolBar5->AddSeparator(QStringLiteral("ToolButton4"), 8);
    Color = AddRunButton(ToolBar5, "Color", QStringLiteral("Color"), TButtonStyle::Check);
    // The engine's ColorButtonDown hook reads this state, so the colour ramp is on from the first
    // run. It relies on the Check style: Qt ignores setChecked on a button that is not checkable.
    Color->setChecked(true);
    // The visible row is 3 × 37 + 8 + 37 = 156 pixels wide. This separator and T1 to T3 would add
    // 8 + 3 × 37 = 119, but hidden items take no room.
    ToolButton8 = ToolBar5->AddSeparator(QStringLiteral("ToolButton8"), 8);
    ToolButton8->hide();
    T1 = AddRunButton(ToolBar5, "T1", QStringLiteral("T1"), TButtonStyle::Push);
    T2 = AddRunButton(ToolBar5, "T2", QStringLiteral("T2"), TButtonStyle::Push);
    T3 = AddRunButton(ToolBar5, "T3", QStringLiteral("T3"), TButtonStyle::Push);
    for (QToolButton* unused : {T1, T2, T3})
        unused->hide();
}

// Works in two passes: first all seven tabs, whose order here fixes their index (Emission is 0,
// the one FormCreate selects), then the contents of five of them. The Properties and Material
// pages stay empty until FormCreate places the embedded forms on them.
void TTsxMainForm::BuildPages()
{
    EmissionPage = AddPage(PageControl1, "EmissionPage", QStringLiteral("Emission"));
    SheetCreation = AddPage(PageControl1, "SheetCreation", QStringLiteral("Flow"));
    SheetForces = AddPage(PageControl1, "SheetForces", QStringLiteral("Forces"));
    TabSheet1 = AddPage(PageControl1, "TabSheet1", QStringLiteral("Effectors"));
    PageParticles = AddPage(PageControl1, "PageParticles", QStringLiteral("Properties"));
    ColorPage = AddPage(PageControl1, "ColorPage", QStringLiteral("Color"));
    PageMaterials = AddPage(PageControl1, "PageMaterials", QStringLiteral("Material"));
    // The knob faces come first: every knob draws with them.
    BuildEmissionPage();
    BuildFlowPage();
    BuildForcesPage();
    BuildEffectorsPage();
    BuildColorPage();
}

// The face members have no value until this runs, and the builders of the Flow, Forces and
// Effectors pages pass ImageKnob32 and ImageKnob26 on to their knobs. FormCreate hands three of
// the faces to the Properties page as well.
void TTsxMainForm::BuildEmissionPage()
{
    ImageKnob32 = PlaceKnobFace(EmissionPage, "ImageKnob32", 32);
    ImageKnob26 = PlaceKnobFace(EmissionPage, "ImageKnob26", 26);
    ImageKnob40 = PlaceKnobFace(EmissionPage, "ImageKnob40", 40);
    ImageKnob22 = PlaceKnobFace(EmissionPage, "ImageKnob22", 22);
    ImageKnob16 = PlaceKnobFace(EmissionPage, "ImageKnob16", 16);
    // Appended in order, so a picture's place in the list equals its number. A second run would
    // append the same pictures again.
    for (int index = 0; index < FocusPictureCount; ++index)
        FocusImageList.push_back(FocusPicture(index));

    ToolBar1 = PlacePageToolBar(EmissionPage, "ToolBar1");
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("Default Emitter"));
    ComboBox1->setCurrentIndex(0);
    ToolBar1->AddItem(ComboBox1, 95);
    ToolButton2 = ToolBar1->AddSeparator(QStringLiteral("ToolButton2"), 8);
    ParticleCombo = new QComboBox(ToolBar1);
    ParticleCombo->setObjectName(QStringLiteral("ParticleCombo"));
    // The order matters: an item's index is used as the particle family's code. FormCreate selects
    // the item at FamilyCode(ParticleFamily::Cubes) and stores the index in Settings.Family, so
    // moving or inserting an item would pair captions with the wrong families.
    ParticleCombo->addItems({QStringLiteral("Metaballs..."), QStringLiteral("Planes"), QStringLiteral("Pyramids"),
                             QStringLiteral("Cubes"), QStringLiteral("Spheres"), QStringLiteral("Custom...")});
    ToolBar1->AddItem(ParticleCombo, 100);

    // Wider than the standard 56 because the shape picture sits beside the knob: the picture
    // covers x 5 to 37, and the knob starts at 42.
    FocusGroup = PlaceLeftGroup(EmissionPage, "FocusGroup", QStringLiteral("Focus"), 81);
    FocusImageBox = new TPaintBox(FocusGroup);
    FocusImageBox->setObjectName(QStringLiteral("FocusImageBox"));
    FocusImageBox->setGeometry(5, 18, 32, 32);
    // Starting positions are more than looks: FormCreate reads Focus, Fine and Velocity back from
    // their knobs into Settings, so a number changed here changes what the engine starts with.
    FocusKnob = PlaceKnob(FocusGroup, {"FocusKnob", ImageKnob32, 1, 99, 98, 100, 5, 17, 15, 10, 3}, {42, 17});
    KnobEdit1 = PlaceKnobEdit(FocusGroup, "KnobEdit1", FocusKnob, {41, 56, 34, 20}, SmallFont());
    FineLabel = PlaceLabel(FocusGroup, "FineLabel", QStringLiteral("Fine"), {49, 82}, SmallFont());
    FineFocusKnob =
        PlaceKnob(FocusGroup, {"FineFocusKnob", ImageKnob26, 0, 1000, 500, 100000, 1, 14, 13, 7, 2}, {45, 93});

    VelocityGroup = PlaceLeftGroup(EmissionPage, "VelocityGroup", QStringLiteral("Velocity"), 56);
    PowerKnob =
        PlaceKnob(VelocityGroup, {"PowerKnob", ImageKnob32, 0, 1000, 50, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit9 = PlaceStandardEdit(VelocityGroup, "KnobEdit9", PowerKnob);
    VelocityJitterLabel =
        PlaceLabel(VelocityGroup, "VelocityJitterLabel", QStringLiteral("Jitter"), LabelPlace, SmallFont());
    Knob3 = PlaceKnob(VelocityGroup, {"Knob3", ImageKnob26, 0, 20, 0, 1, 1, 13, 13, 7, 2}, SmallKnobPlace);
}

// The starting values of the density, life span and count knobs become the engine's first Rate,
// LifeSpan and MaxCount when FormCreate copies them.
void TTsxMainForm::BuildFlowPage()
{
    FlowToolBar = PlacePageToolBar(SheetCreation, "FlowToolBar");

    DensityGroup = PlaceLeftGroup(SheetCreation, "DensityGroup", QStringLiteral("Density"), 56);
    RateKnob =
        PlaceKnob(DensityGroup, {"RateKnob", ImageKnob32, 0, 10000, 1000, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit10 = PlaceStandardEdit(DensityGroup, "KnobEdit10", RateKnob);
    DensityJitterLabel =
        PlaceLabel(DensityGroup, "DensityJitterLabel", QStringLiteral("Jitter"), LabelPlace, SmallFont());
    Knob1 = PlaceKnob(DensityGroup, {"Knob1", ImageKnob26, 0, 20, 0, 1, 1, 13, 13, 7, 2}, SmallKnobPlace);

    LifeSpanGroup = PlaceLeftGroup(SheetCreation, "LifeSpanGroup", QStringLiteral("Life Span"), 56);
    LifeSpanKnob =
        PlaceKnob(LifeSpanGroup, {"LifeSpanKnob", ImageKnob32, 0, 10000, 60, 1, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit11 = PlaceStandardEdit(LifeSpanGroup, "KnobEdit11", LifeSpanKnob);
    LifeSpanJitterLabel =
        PlaceLabel(LifeSpanGroup, "LifeSpanJitterLabel", QStringLiteral("Jitter"), LabelPlace, SmallFont());
    Knob2 = PlaceKnob(LifeSpanGroup, {"Knob2", ImageKnob26, 0, 20, 0, 1, 1, 13, 13, 7, 2}, SmallKnobPlace);

    // The count follows life span × rate until Auto is unchecked.
    CountGroup = PlaceLeftGroup(SheetCreation, "CountGroup", QStringLiteral("Count"), 56);
    MaxCountKnob =
        PlaceKnob(CountGroup, {"MaxCountKnob", ImageKnob32, 0, 10000, 100, 1, 1, 17, 15, 10, 3}, MainKnobPlace);
    MaxCountKnobEdit = PlaceStandardEdit(CountGroup, "MaxCountKnobEdit", MaxCountKnob);
    // Disabled by hand, because no handler is connected yet to do it when Auto is checked below.
    // These two states and the check mark must agree: change one and the others have to follow.
    MaxCountKnob->setEnabled(false);
    MaxCountKnobEdit->setEnabled(false);
    AutoLabel = PlaceLabel(CountGroup, "AutoLabel", QStringLiteral("Auto"), LabelPlace, SmallFont());
    AutoCount = new QCheckBox(CountGroup);
    AutoCount->setObjectName(QStringLiteral("AutoCount"));
    // The box is only wide enough for the check mark; its caption is the separate AutoLabel above
    // it.
    AutoCount->setGeometry(19, 93, 16, 19);
    AutoCount->setChecked(true);
}

// FormCreate reads none of the knobs placed here; a force gets its numbers when a knob's change
// handler runs.
void TTsxMainForm::BuildForcesPage()
{
    ForcesToolBar = PlacePageToolBar(SheetForces, "ForcesToolBar");

    GravityGroup = PlaceLeftGroup(SheetForces, "GravityGroup", QStringLiteral("Gravity"), 56);
    GravityKnob =
        PlaceKnob(GravityGroup, {"GravityKnob", ImageKnob32, 0, 1000, 0, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit12 = PlaceStandardEdit(GravityGroup, "KnobEdit12", GravityKnob);
    GravDirKnob = PlaceKnob(GravityGroup, {"GravDirKnob", ImageKnob26, 0, 1, 0, 100, -5, 13, 13, 7, 2}, SmallKnobPlace);
    FuzzyLabel1 =
        PlaceFuzzyLabel(GravityGroup, "FuzzyLabel1", GravDirKnob, QStringLiteral("Up"), QStringLiteral("Down"));

    VortexGroup = PlaceLeftGroup(SheetForces, "VortexGroup", QStringLiteral("Vortex"), 56);
    VortexKnob =
        PlaceKnob(VortexGroup, {"VortexKnob", ImageKnob32, 0, 1000, 50, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit5 = PlaceStandardEdit(VortexGroup, "KnobEdit5", VortexKnob);
    VortexJitterLabel = PlaceLabel(VortexGroup, "VortexJitterLabel", QStringLiteral("Jitter"), LabelPlace, SmallFont());
    VortexJitterKnob =
        PlaceKnob(VortexGroup, {"VortexJitterKnob", ImageKnob26, 0, 500, 0, 100, -5, 13, 13, 7, 2}, SmallKnobPlace);
}

void TTsxMainForm::BuildEffectorsPage()
{
    EffectorsToolBar = PlacePageToolBar(TabSheet1, "EffectorsToolBar");
    HideForces = AddCaptionButton(EffectorsToolBar, "HideForces", QStringLiteral("Hide"));
    ShowForces = AddCaptionButton(EffectorsToolBar, "ShowForces", QStringLiteral("Show"));
    Shatter = AddCaptionButton(EffectorsToolBar, "Shatter", QStringLiteral("Shatter"));
    // The longer caption fits its 36 pixels only in the small font.
    Shatter->setFont(SmallFont());

    MagnetGroup = PlaceLeftGroup(TabSheet1, "MagnetGroup", QStringLiteral("Magnet"), 56);
    MagnetKnob = PlaceKnob(MagnetGroup, {"MagnetKnob", ImageKnob32, 0, 1000, 0, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit13 = PlaceStandardEdit(MagnetGroup, "KnobEdit13", MagnetKnob);
    MagPolarityKnob =
        PlaceKnob(MagnetGroup, {"MagPolarityKnob", ImageKnob26, 0, 1, 0, 100, -5, 13, 13, 7, 2}, SmallKnobPlace);
    FuzzyLabel2 =
        PlaceFuzzyLabel(MagnetGroup, "FuzzyLabel2", MagPolarityKnob, QStringLiteral("Pos"), QStringLiteral("Neg"));

    // Twice the standard width, for two knobs side by side. Their labels stand above them instead
    // of below, which pushes knob and edit 20 pixels down from the standard places: 17 becomes 37
    // and 56 becomes 76.
    TurbulenceGroup = PlaceLeftGroup(TabSheet1, "TurbulenceGroup", QStringLiteral("Turbulence"), 112);
    StrengthLabel = PlaceLabel(TurbulenceGroup, "StrengthLabel", QStringLiteral("Strength"), {12, 22}, SmallFont());
    RadiusLabel = PlaceLabel(TurbulenceGroup, "RadiusLabel", QStringLiteral("Radius"), {67, 22}, SmallFont());
    TurbKnob = PlaceKnob(TurbulenceGroup, {"TurbKnob", ImageKnob32, 0, 1000, 0, 1000, 1, 18, 15, 10, 3}, {13, 37});
    KnobEdit2 = PlaceKnobEdit(TurbulenceGroup, "KnobEdit2", TurbKnob, {13, 76, 33, 20}, SmallFont());
    TurbSpanKnob =
        PlaceKnob(TurbulenceGroup, {"TurbSpanKnob", ImageKnob32, 0, 10000, 300, 1000, 1, 18, 15, 10, 3}, {65, 37});
    KnobEdit3 = PlaceKnobEdit(TurbulenceGroup, "KnobEdit3", TurbSpanKnob, {65, 76, 33, 20}, SmallFont());

    WindGroup = PlaceLeftGroup(TabSheet1, "WindGroup", QStringLiteral("Wind"), 56);
    Knob4 = PlaceKnob(WindGroup, {"Knob4", ImageKnob32, 0, 1000, 0, 1000, 1, 17, 15, 10, 3}, MainKnobPlace);
    KnobEdit4 = PlaceStandardEdit(WindGroup, "KnobEdit4", Knob4);
    Knob5 = PlaceKnob(WindGroup, {"Knob5", ImageKnob26, 0, 1, 0, 100, -5, 13, 13, 7, 2}, SmallKnobPlace);
    FuzzyLabel3 = PlaceFuzzyLabel(WindGroup, "FuzzyLabel3", Knob5, QStringLiteral("Pos"), QStringLiteral("Neg"));
    // The group is built in full before it is hidden, so its member pointers are valid like those
    // of the visible groups.
    WindGroup->hide();
}

// Both colours use the same group builder, which returns its four tracks in an array; they are
// then copied to the named members. FormCreate calls ColorTrackChange once after the layout, as
// setting the values here raises no handler.
void TTsxMainForm::BuildColorPage()
{
    ColorLabel = new QLabel(
        QStringLiteral("[Previewing Only]: particles will animate between these two colors over their lifespans."),
        ColorPage);
    ColorLabel->setObjectName(QStringLiteral("ColorLabel"));
    ColorLabel->setFont(SmallFont());
    ColorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ColorLabel->setWordWrap(true);
    ColorLabel->resize(ColorPage->width(), 24);
    SetAlign(ColorLabel, TAlign::Top);

    ColorBevel = new TBevel(TBevelShape::BottomLine, ColorPage);
    ColorBevel->setObjectName(QStringLiteral("ColorBevel"));
    ColorBevel->resize(ColorPage->width(), 5);
    SetAlign(ColorBevel, TAlign::Top);

    // Left unset on purpose: BuildColorGroup fills all four entries, in the order red, green,
    // blue, alpha.
    QSlider* starting[4];
    StartColorGroup = BuildColorGroup("StartColorGroup", QStringLiteral("Starting Color"), "0", ColorBox0, starting);
    RedTrack0 = starting[0];
    GreenTrack0 = starting[1];
    BlueTrack0 = starting[2];
    AlphaTrack0 = starting[3];
    // Green and blue keep the slider's initial 0, so the starting colour is red 175, green 0, blue
    // 0 with alpha 175. The ending colour's tracks all stay at 0.
    RedTrack0->setValue(175);
    AlphaTrack0->setValue(175);

    QSlider* ending[4];
    EndColorGroup = BuildColorGroup("EndColorGroup", QStringLiteral("Ending Color"), "1", ColorBox1, ending);
    RedTrack1 = ending[0];
    GreenTrack1 = ending[1];
    BlueTrack1 = ending[2];
    AlphaTrack1 = ending[3];
}

// A swatch down the left edge; the four channel tracks, each with the strip
// of its channel under it.
QGroupBox* TTsxMainForm::BuildColorGroup(const char* name, const QString& caption, const char* suffix, TPaintBox*& box,
                                         QSlider* (&tracks)[4])
{
    // `box` and `tracks` are results, overwritten whatever they held before. The array reference
    // accepts exactly four entries, which matches the loop below.
    QGroupBox* group = PlaceGroup(ColorPage, name, caption, 129, GroupHeight);
    SetAlign(group, TAlign::Left);
    box = new TPaintBox(group);
    box->setObjectName(QStringLiteral("ColorBox") + QLatin1String(suffix));
    box->setGeometry(5, 17, 13, 96);

    struct Channel {
        const char* name;
        ColorChannel channel;
        int trackY;
        int stripY;
    };
    // The order decides which member each slider ends up in, since BuildColorPage picks them out
    // by index. Each strip starts 16 pixels below its track, the track's own height, so the two
    // touch: 13 + 16 = 29 for red, 89 + 16 = 105 for alpha.
    const Channel channels[4] = {{"Red", ColorChannel::Red, 13, 29},
                                 {"Green", ColorChannel::Green, 39, 55},
                                 {"Blue", ColorChannel::Blue, 64, 80},
                                 {"Alpha", ColorChannel::Alpha, 89, 105}};
    for (int i = 0; i < 4; ++i) {
        const QString channelName = QLatin1String(channels[i].name);
        // Object names are put together from channel, kind and suffix: "Red" with "0" gives
        // "RedTrack0" here and "RedStrip0" for the strip. The strips have no member, so the name
        // is the way to find one.
        tracks[i] =
            PlaceColorTrack(group, channelName + QStringLiteral("Track") + QLatin1String(suffix), channels[i].trackY);
        auto* strip = new TImage(group);
        strip->setObjectName(channelName + QStringLiteral("Strip") + QLatin1String(suffix));
        strip->setPicture(QPixmap::fromImage(ColorStripPicture(channels[i].channel)));
        strip->setGeometry(27, channels[i].stripY, 90, 8);
    }
    return group;
}
