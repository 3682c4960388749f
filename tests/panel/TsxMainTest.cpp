/*
 * Drives the tool window with clicks, keys and knob positions, and checks what reaches Settings,
 * the three forces, the host scene and the window's own controls. Each test gets a fresh host,
 * engine and window from the fixture. A click on Start, Rec or Shatter returns only when its loop
 * has ended, so whatever must happen or be seen during a run is done in the frame callback, which
 * keeps its findings in locals for the checks afterwards. Stop is clicked from that callback too.
 */
#include "PanelFormFixture.h"

#include "Forces.h"
#include "FuzzyLabel.h"
#include "PaintBox.h"
#include "PanelSnapshots.h"
#include "ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

namespace {

// Adds to the fixture the few user actions that several tests share: bringing up a page, choosing
// a shape, taking the count off automatic and selecting a cube.
class TsxMainFormTest : public PanelFormTest {
protected:
    void ShowPage(QWidget* page) { form->PageControl1->setCurrentWidget(page); }

    // Picks a shape from the list with the keyboard, as a user may.
    void ChooseShape(Qt::Key key)
    {
        ShowPage(form->EmissionPage);
        form->ParticleCombo->setFocus();
        // Home picks the first entry and End the last, so the tests rely on "Metaballs..." and
        // "Custom..." standing at the two ends of the list.
        QTest::keyClick(form->ParticleCombo, key);
    }

    // The count's knob and edit box are disabled while the box is checked, so a test that types a
    // count calls this first. The click toggles, so the box must still be checked, as it is in a
    // new window. A failed ASSERT returns from this helper alone, not from the test.
    void UncheckAutoCount()
    {
        ShowPage(form->SheetCreation);
        Click(form->AutoCount);
        ASSERT_FALSE(form->AutoCount->isChecked());
    }

    // Leaves the cube in the scene as the current selection. The Custom shape and Shatter work on
    // what is selected when they are picked, so this has to come before them.
    tsxPOLYHEDRON SelectedCube()
    {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 1.0f, 1.0f, 1.0f);
        tsxSceneAddObject(cube, 1);
        tsxhost::SetCurrentSelection(cube);
        return cube;
    }
};

// The starting values are held in two places, the controls and the globals they feed, and both are
// checked. The automatic count is 60 frames of life at a rate of 1, hence 60; the flow text shows
// the rate and then count over life span, 60 / 60 = 1.00.
TEST_F(TsxMainFormTest, CreationTakesTheStartingValues)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Emberdrift 2.0 Alpha 2"));
    EXPECT_EQ(form->size(), QSize(323, 261));
    EXPECT_EQ(form->pos(), QPoint(224, 104));

    EXPECT_EQ(Settings.Family, FamilyCode(ParticleFamily::Cubes));
    EXPECT_EQ(form->ParticleCombo->currentText(), QStringLiteral("Cubes"));
    EXPECT_EQ(form->MaxCountKnob->Position(), 60);
    EXPECT_EQ(Settings.MaxCount, 60);
    EXPECT_EQ(form->MaxCountKnobEdit->text(), QStringLiteral("60"));
    EXPECT_EQ(Settings.LifeSpan, 60);
    EXPECT_EQ(Settings.Rate, 1.0f);
    EXPECT_EQ(Settings.Power, 0.05f);
    EXPECT_EQ(Settings.Focus, 0.98f);
    EXPECT_EQ(Settings.FineFocus, 0.005f);
    EXPECT_EQ(Settings.Mass, 100.0f);
    EXPECT_EQ(Settings.Size, 0.3f);
    EXPECT_EQ(FlowText(), QStringLiteral("1.00/1.00 (flow rate/max sustainable)"));

    // Shown by their knobs but not taken until the knobs change.
    EXPECT_EQ(Settings.Vortex, 0.0f);
    EXPECT_EQ(form->VortexKnob->Value(), 0.05f);
    EXPECT_EQ(form->KnobEdit5->text(), QStringLiteral("0.05"));
    EXPECT_EQ(form->KnobEdit3->text(), QStringLiteral("0.3"));
    EXPECT_EQ(TurbulenceForce->Radius, 0.0);

    const TColorRGBA start = Settings.StartColor;
    EXPECT_EQ((std::vector<int>{start.red, start.green, start.blue, start.alpha}), (std::vector<int>{175, 0, 0, 175}));
    const TColorRGBA end = Settings.EndColor;
    EXPECT_EQ((std::vector<int>{end.red, end.green, end.blue, end.alpha}), (std::vector<int>{0, 0, 0, 0}));

    EXPECT_EQ(form->PageControl1->currentWidget(), form->EmissionPage);
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("Emission"));
    // The tag is the picture's number times 100, and the number is four times the focus, rounded:
    // 0.98 gives 3.92, so picture 4.
    EXPECT_EQ(form->FocusImageBox->Tag(), 400);

    EXPECT_FALSE(form->Start->isChecked());
    EXPECT_FALSE(form->Rec->isChecked());
    EXPECT_TRUE(form->Color->isChecked());
    EXPECT_TRUE(form->AutoCount->isChecked());
    EXPECT_FALSE(form->MaxCountKnob->isEnabled());
    EXPECT_FALSE(form->MaxCountKnobEdit->isEnabled());
}

// Two objects in the scene are the proxies of the magnet and the turbulence; gravity adds none.
// They exist from the start but stay hidden, in keeping with strengths of zero.
TEST_F(TsxMainFormTest, CreationBuildsTheForcesWithHiddenProxies)
{
    ASSERT_NE(GravityForce, nullptr);
    ASSERT_NE(MagnetForce, nullptr);
    ASSERT_NE(TurbulenceForce, nullptr);
    EXPECT_EQ(tsxhost::ObjectCount(), 2u);
    for (tsxSOBJ proxy : {MagnetForce->Proxy, TurbulenceForce->Proxy}) {
        EXPECT_TRUE(tsxhost::InScene(proxy));
        EXPECT_FALSE(tsxhost::IsVisible(proxy));
    }
    EXPECT_EQ(MagnetForce->Strength, 0.0);
    EXPECT_EQ(TurbulenceForce->Strength, 0.0);
}

// Looks the controls up by object name, so renaming one in the layout fails here. The hidden flag
// says whether the control itself is hidden, not whether it can be seen now: a control on a page
// that is not in front still counts as not hidden.
TEST_F(TsxMainFormTest, ControlsAreFoundByTheirLayoutNames)
{
    struct Named {
        const char* name;
        bool hidden;
    };
    const Named controls[] = {
        {"Start", false},       {"ToolButton9", false},      {"Rec", false},          {"Color", false},
        {"T1", true},           {"T2", true},                {"T3", true},            {"ToolButton8", true},
        {"PageControl1", false}, {"StatusBar", false},       {"ComboBox1", false},    {"ParticleCombo", false},
        {"FocusImageBox", false}, {"FocusKnob", false},      {"KnobEdit1", false},    {"FineFocusKnob", false},
        {"PowerKnob", false},   {"KnobEdit9", false},        {"ImageKnob32", true},   {"ImageKnob26", true},
        {"ImageKnob40", true},  {"ImageKnob22", true},       {"ImageKnob16", true},   {"RateKnob", false},
        {"KnobEdit10", false},  {"Knob1", false},            {"LifeSpanKnob", false}, {"KnobEdit11", false},
        {"MaxCountKnob", false}, {"MaxCountKnobEdit", false}, {"AutoCount", false},   {"GravityKnob", false},
        {"KnobEdit12", false},  {"FuzzyLabel1", false},      {"GravDirKnob", false},  {"VortexKnob", false},
        {"VortexJitterKnob", false}, {"HideForces", false},  {"ShowForces", false},   {"Shatter", false},
        {"MagnetKnob", false},  {"KnobEdit13", false},       {"FuzzyLabel2", false},  {"MagPolarityKnob", false},
        {"TurbKnob", false},    {"KnobEdit2", false},        {"TurbSpanKnob", false}, {"KnobEdit3", false},
        {"WindGroup", true},    {"ColorBox0", false},        {"ColorBox1", false},    {"RedTrack0", false},
        {"AlphaTrack1", false}, {"ParticlesForm", false},    {"MaterialForm", false},
    };
    for (const Named& control : controls) {
        const auto* widget = form->findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->isHidden(), control.hidden) << control.name;
    }
    EXPECT_EQ(form->FuzzyLabel1->text(), QStringLiteral("Up"));
    EXPECT_EQ(form->FuzzyLabel2->text(), QStringLiteral("Pos"));

    const char* const pages[][2] = {{"EmissionPage", "Emission"}, {"SheetCreation", "Flow"},
                                     {"SheetForces", "Forces"},    {"TabSheet1", "Effectors"},
                                     {"PageParticles", "Properties"}, {"ColorPage", "Color"},
                                     {"PageMaterials", "Material"}};
    ASSERT_EQ(form->PageControl1->count(), 7);
    for (int index = 0; index < 7; ++index) {
        QWidget* page = form->findChild<QWidget*>(QString::fromLatin1(pages[index][0]));
        // Looking the page up by name and comparing its index ties name, order and caption
        // together. A name that is not found gives a null page, whose index is -1, and fails as
        // well.
        EXPECT_EQ(form->PageControl1->indexOf(page), index) << pages[index][0];
        EXPECT_EQ(form->PageControl1->tabText(index), QString::fromLatin1(pages[index][1]));
    }
}

// Pins the layout in pixels, relative to each control's parent. The outer parts stack without a
// gap: the top group takes 64, the pages 179 and the status bar 18, which together make the
// window's height of 261.
TEST_F(TsxMainFormTest, ControlsSitWhereTheLayoutPutsThem)
{
    struct Placed {
        QWidget* control;
        QRect geometry;
    };
    // Groups reach from under the page's tool bar down to its bottom.
    const int pageWidth = form->EmissionPage->width();
    // 29 is the height of the tool bar at the top of the page, as listed for ToolBar1 below.
    // Widths and heights that depend on the page are taken from it, since the tab widget's frame
    // and tabs decide how much room is left.
    const int groupHeight = form->EmissionPage->height() - 29;
    EXPECT_EQ(form->EmissionPage->size(), form->PageControl1->currentWidget()->size());
    const Placed controls[] = {
        {form->GroupBox3, {0, 0, 323, 64}},
        {form->StatusBar, {0, 243, 323, 18}},
        {form->PageControl1, {0, 64, 323, 179}},
        {form->ToolBar1, {0, 0, pageWidth, 29}},
        {form->FocusGroup, {0, 29, 81, groupHeight}},
        {form->VelocityGroup, {81, 29, 56, groupHeight}},
        {form->FocusImageBox, {5, 18, 32, 32}},
        {form->FocusKnob, {42, 17, 32, 32}},
        {form->KnobEdit1, {41, 56, 34, 20}},
        {form->FineFocusKnob, {45, 93, 26, 26}},
        {form->PowerKnob, {11, 17, 32, 32}},
        {form->KnobEdit9, {11, 56, 33, 20}},
        {form->Knob3, {14, 93, 26, 26}},
        {form->ComboBox1, {0, 2, 95, 22}},
        {form->ParticleCombo, {103, 2, 100, 22}},
        {form->CountGroup, {112, 29, 56, groupHeight}},
        {form->AutoCount, {19, 93, 16, 19}},
        {form->FuzzyLabel1, {16, 81, 24, 14}},
        {form->MagnetGroup, {0, 29, 56, groupHeight}},
        {form->TurbulenceGroup, {56, 29, 112, groupHeight}},
        {form->TurbSpanKnob, {65, 37, 32, 32}},
        {form->KnobEdit3, {65, 76, 33, 20}},
        {form->HideForces, {0, 2, 36, 22}},
        {form->ShowForces, {36, 2, 36, 22}},
        {form->Shatter, {72, 2, 36, 22}},
        {form->StartColorGroup, {0, 29, 129, groupHeight}},
        {form->EndColorGroup, {129, 29, 129, groupHeight}},
        {form->ColorBox0, {5, 17, 13, 96}},
        {form->AlphaTrack1, {18, 89, 109, 16}},
        {form->Start, {0, 0, 37, 40}},
        {form->Rec, {74, 0, 37, 40}},
        {form->Color, {119, 0, 37, 40}},
    };
    for (const Placed& placed : controls) {
        // A page takes its size when it is first brought up.
        RevealPage(placed.control);
        // RevealPage leaves the current page alone for a control that lies on none, such as the
        // status bar, so one loop serves all the entries.
        EXPECT_EQ(placed.control->geometry(), placed.geometry) << placed.control->objectName().toStdString();
    }
    EXPECT_EQ(ParticlesForm->parentWidget(), form->PageParticles);
    // Both embedded forms fill their page from its top left corner, so the page's own rectangle is
    // the geometry expected.
    EXPECT_EQ(ParticlesForm->geometry(), form->PageParticles->rect());
    EXPECT_EQ(MaterialForm->parentWidget(), form->PageMaterials);
    EXPECT_EQ(MaterialForm->geometry(), form->PageMaterials->rect());
}

// Typed as a user would, rate first: each entry also recomputes the count.
TEST_F(TsxMainFormTest, AutomaticCountFollowsLifeSpanTimesRate)
{
    struct Case {
        const char* lifeSpan;
        const char* rate;
        int32_t count;
    };
    // The count is life span times rate plus 0.9999, truncated, which rounds a fraction up but
    // leaves a whole number as it is: 7 x 1.43 = 10.01 becomes 11.0099 and then 11, while 60 x 0.5
    // = 30 becomes 30.9999 and then 30.
    const Case cases[] = {
        {"60", "0.5", 30},
        {"60", "0.501", 31},       // 30.06 + 0.9999, truncated
        {"7", "1.43", 11},
        {"100", "0.6", 60},        // the rate is 0.60000002 in single precision
        {"10000", "10", 10000},    // 100000, clamped by the knob
    };
    ShowPage(form->SheetCreation);
    for (const Case& c : cases) {
        TypeInto(form->KnobEdit10, QString::fromLatin1(c.rate));
        TypeInto(form->KnobEdit11, QString::fromLatin1(c.lifeSpan));
        EXPECT_EQ(form->MaxCountKnob->Position(), c.count) << c.lifeSpan << " x " << c.rate;
        EXPECT_EQ(Settings.MaxCount, c.count) << c.lifeSpan << " x " << c.rate;
    }
    // The last case leaves a rate of 10, a life span of 10000 and a count clamped to 10000, so the
    // sustainable rate is 10000 / 10000 = 1.00.
    EXPECT_EQ(FlowText(), QStringLiteral("10.00/1.00 (flow rate/max sustainable)"));
}

TEST_F(TsxMainFormTest, UncheckingAutoCountHandsTheCountToItsKnob)
{
    UncheckAutoCount();
    EXPECT_TRUE(form->MaxCountKnob->isEnabled());
    EXPECT_TRUE(form->MaxCountKnobEdit->isEnabled());

    TypeInto(form->KnobEdit10, QStringLiteral("2"));
    EXPECT_EQ(Settings.Rate, 2.0f);
    EXPECT_EQ(Settings.MaxCount, 60);
    // With the count off automatic, a new rate reaches Settings but does not refresh this text.
    // Typing the count below does, and then shows both the rate of 2.00 and 90 / 60 = 1.50.
    EXPECT_EQ(FlowText(), QStringLiteral("1.00/1.00 (flow rate/max sustainable)"));

    TypeInto(form->MaxCountKnobEdit, QStringLiteral("90"));
    EXPECT_EQ(Settings.MaxCount, 90);
    EXPECT_EQ(FlowText(), QStringLiteral("2.00/1.50 (flow rate/max sustainable)"));

    // Checking it again recomputes nothing until the life span or rate moves.
    Click(form->AutoCount);
    EXPECT_FALSE(form->MaxCountKnob->isEnabled());
    EXPECT_FALSE(form->MaxCountKnobEdit->isEnabled());
    // A recomputation would have given 60 x 2 = 120, so 90 shows that the check box alone leaves
    // the count as typed.
    EXPECT_EQ(Settings.MaxCount, 90);
}

// The sustainable rate is a floating-point division by the life span, with no special case for
// zero: 60 / 0 prints inf and 0 / 0 prints nan. The count must be off automatic first, or a life
// span of 0 would take it to 0 as well and the inf would not be seen.
TEST_F(TsxMainFormTest, FlowTextWithoutALifeSpanShowsInfOrNan)
{
    UncheckAutoCount();
    TypeInto(form->KnobEdit11, QStringLiteral("0"));
    EXPECT_EQ(FlowText(), QStringLiteral("1.00/inf (flow rate/max sustainable)"));
    TypeInto(form->MaxCountKnobEdit, QStringLiteral("0"));
    EXPECT_EQ(FlowText(), QStringLiteral("1.00/nan (flow rate/max sustainable)"));
}

// The button's state is sampled at frame 2, since by the time RunFrames returns the button is up
// again. Exactly 5 frames means that Stop, clicked in the fifth, let no further one be drawn. The
// pool outlives the preview, so its 60 particles can still be counted.
TEST_F(TsxMainFormTest, StartRunsThePreviewUntilStop)
{
    bool startDownWhileRunning = false;
    RunFrames(form->Start, 5, [&](int frame) {
        if (frame == 2)
            startDownWhileRunning = Running && form->Start->isChecked();
    });
    EXPECT_TRUE(startDownWhileRunning);
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(Running);
    EXPECT_FALSE(form->Start->isChecked());
    EXPECT_EQ(PoolSize(), 60u);
    EXPECT_TRUE(form->StatusBar->PanelText(0).startsWith(QStringLiteral("fps: ")));
}

// The second click arrives from inside the first, whose loop is still on the stack. It has to end
// that loop rather than begin another, which the count of 3 frames shows.
TEST_F(TsxMainFormTest, StartClickedAgainStopsThePreview)
{
    OnEachFrame([this](int frame) {
        if (frame == 3)
            Click(form->Start);
    });
    Click(form->Start);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(Running);
    EXPECT_FALSE(form->Start->isChecked());
}

// The frame callback is entered again while its own frame 3 is still waiting in the click on Rec.
// The frame counter is shared by both loops, so frames 4 to 10 belong to the recording. The total
// stays at 10 because the preview, once control returns to it, draws nothing more.
TEST_F(TsxMainFormTest, RecordDuringThePreviewStopsItAndRecordsWithBothButtonsUp)
{
    bool recordingWithBothUp = false;
    // Record runs nested inside the preview's frame 3; Stop ends both.
    OnEachFrame([&](int frame) {
        if (frame == 3)
            Click(form->Rec);
        else if (frame == 6)
            recordingWithBothUp = Running && !form->Start->isChecked() && !form->Rec->isChecked();
        else if (frame == 10)
            Click(form->ToolButton9);
    });
    Click(form->Start);
    EXPECT_TRUE(recordingWithBothUp);
    EXPECT_GT(tsxhost::KeyCount(), 0u);
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(Running);
    EXPECT_FALSE(form->Start->isChecked());
    EXPECT_FALSE(form->Rec->isChecked());
}

// Started from rest, Rec stays down while it records, unlike a recording begun during a preview. A
// click on Start then only ends it: a preview begun by that click would have taken the count past
// 3 frames. The keys already written remain.
TEST_F(TsxMainFormTest, StartDuringARecordingStopsIt)
{
    bool recDown = false;
    OnEachFrame([&](int frame) {
        if (frame == 2)
            recDown = form->Rec->isChecked();
        if (frame == 3)
            Click(form->Start);
    });
    Click(form->Rec);
    EXPECT_TRUE(recDown);
    EXPECT_EQ(frames, 3);
    EXPECT_GT(tsxhost::KeyCount(), 0u);
    EXPECT_FALSE(Running);
    EXPECT_FALSE(form->Start->isChecked());
    EXPECT_FALSE(form->Rec->isChecked());
}

// Closing hides the window without destroying it, so the form pointer stays good and the host's
// next left click shows the same window again, returning 0.
TEST_F(TsxMainFormTest, ClosingTheWindowStopsTheLoopAndHidesIt)
{
    OnEachFrame([this](int frame) {
        if (frame == 2)
            form->close();
    });
    Click(form->Start);
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(Running);
    EXPECT_FALSE(form->Start->isChecked());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->HostLeftClick(), 0);
    EXPECT_TRUE(form->isVisible());
}

// A change made in one frame's callback is looked at in the next, when the loop has had its turn
// to act on it: the count typed at frame 2 is read at frame 3, and the shape chosen at frame 3 is
// read at frame 4.
TEST_F(TsxMainFormTest, ChangingCountOrShapeDuringThePreviewRebuildsThePool)
{
    UncheckAutoCount();
    std::size_t poolAfterCount = 0;
    tsxMETABALL groupAfterShape = 0;
    RunFrames(form->Start, 6, [&](int frame) {
        if (frame == 2)
            TypeInto(form->MaxCountKnobEdit, QStringLiteral("25"));
        if (frame == 3) {
            // Read before the shape is chosen, so that the 25 can come only from the new count.
            poolAfterCount = PoolSize();
            ChooseShape(Qt::Key_Home); // Metaballs...
        }
        if (frame == 4)
            groupAfterShape = MetaballGroup;
    });
    EXPECT_EQ(poolAfterCount, 25u);
    EXPECT_EQ(Settings.Family, FamilyCode(ParticleFamily::Metaballs));
    EXPECT_NE(groupAfterShape, 0u);

    // Without a loop only the setting changes; the next Start builds anew.
    ShowPage(form->SheetCreation);
    TypeInto(form->MaxCountKnobEdit, QStringLiteral("40"));
    EXPECT_EQ(Settings.MaxCount, 40);
    // Still the pool of the ended preview, although Settings already asks for 40.
    EXPECT_EQ(PoolSize(), 25u);
}

// Picking Custom with a polyhedron selected stores that object's own handle as the source of the
// particles.
TEST_F(TsxMainFormTest, CustomShapeNeedsACopyableSelection)
{
    const tsxPOLYHEDRON cube = SelectedCube();
    ChooseShape(Qt::Key_End);
    EXPECT_EQ(Settings.Family, FamilyCode(ParticleFamily::Custom));
    EXPECT_EQ(Settings.CustomSource, cube);
}

// The family falls back but the list does not: it goes on showing "Custom..." while Settings holds
// Planes, so the list's text cannot be taken for the family in use.
TEST_F(TsxMainFormTest, CustomShapeWithNothingSelectedFallsBackToPlanes)
{
    ChooseShape(Qt::Key_End);
    EXPECT_EQ(Settings.Family, FamilyCode(ParticleFamily::Planes));
    EXPECT_EQ(Settings.CustomSource, 0u);
    EXPECT_EQ(form->ParticleCombo->currentText(), QStringLiteral("Custom..."));
}

// A strength above zero shows the force's proxy and zero hides it again. The first change of the
// turbulence strength also takes in the radius its knob has shown since creation, which until then
// was 0 in the force.
TEST_F(TsxMainFormTest, MagnetAndTurbulenceProxiesFollowTheirStrengthKnobs)
{
    ShowPage(form->TabSheet1);
    const tsxSOBJ magnet = MagnetForce->Proxy;
    const tsxSOBJ turbulence = TurbulenceForce->Proxy;

    TypeInto(form->KnobEdit13, QStringLiteral("0.5"));
    EXPECT_TRUE(tsxhost::IsVisible(magnet));
    EXPECT_EQ(MagnetForce->Strength, 0.5);
    TypeInto(form->KnobEdit13, QStringLiteral("0"));
    EXPECT_FALSE(tsxhost::IsVisible(magnet));
    EXPECT_EQ(MagnetForce->Strength, 0.0);

    TypeInto(form->KnobEdit2, QStringLiteral("0.25"));
    EXPECT_TRUE(tsxhost::IsVisible(turbulence));
    EXPECT_EQ(TurbulenceForce->Strength, 0.25);
    // The knob's value is single precision and 0.3f widened to double is not the double 0.3, so
    // the expected value has to take the same path. 0.5 and 0.25 are exact in both.
    EXPECT_EQ(TurbulenceForce->Radius, static_cast<double>(0.3f));
    TypeInto(form->KnobEdit2, QStringLiteral("0"));
    EXPECT_FALSE(tsxhost::IsVisible(turbulence));
}

// These buttons change visibility and nothing else: the magnet is shown here at a strength of 0,
// at which its own knob would hide it.
TEST_F(TsxMainFormTest, ShowAndHideButtonsActOnBothProxiesWhateverTheirStrength)
{
    ShowPage(form->TabSheet1);
    Click(form->ShowForces);
    EXPECT_TRUE(tsxhost::IsVisible(MagnetForce->Proxy));
    EXPECT_TRUE(tsxhost::IsVisible(TurbulenceForce->Proxy));
    EXPECT_EQ(MagnetForce->Strength, 0.0);
    Click(form->HideForces);
    EXPECT_FALSE(tsxhost::IsVisible(MagnetForce->Proxy));
    EXPECT_FALSE(tsxhost::IsVisible(TurbulenceForce->Proxy));
}

// The radius knob goes through the same update as the strength knob, taking both values and
// setting the proxy's visibility by the strength. As that is still 0, a proxy shown by hand
// disappears, while the magnet's, not touched by this update, stays.
TEST_F(TsxMainFormTest, TurbulenceRadiusAloneSetsBothAndHidesTheProxy)
{
    ShowPage(form->TabSheet1);
    Click(form->ShowForces);
    TypeInto(form->KnobEdit3, QStringLiteral("0.75"));
    EXPECT_EQ(TurbulenceForce->Radius, static_cast<double>(0.75f));
    EXPECT_EQ(TurbulenceForce->Strength, 0.0);
    EXPECT_FALSE(tsxhost::IsVisible(TurbulenceForce->Proxy));
    EXPECT_TRUE(tsxhost::IsVisible(MagnetForce->Proxy));
}

TEST_F(TsxMainFormTest, KnobsWriteTheirSettings)
{
    struct Case {
        TKnobEdit* edit;
        const char* text;
        // A pointer to member lets one loop check different fields of the global Settings.
        float TSettings::*setting;
        float expected;
    };
    const Case cases[] = {
        {form->KnobEdit9, "0.2", &TSettings::Power, 0.2f},
        {form->KnobEdit1, "0.5", &TSettings::Focus, 0.5f},
        {form->KnobEdit5, "0.125", &TSettings::Vortex, 0.125f},
        {form->KnobEdit10, "3", &TSettings::Rate, 3.0f},
    };
    for (const Case& c : cases) {
        TypeInto(c.edit, QString::fromLatin1(c.text));
        EXPECT_EQ(Settings.*c.setting, c.expected) << c.edit->objectName().toStdString();
    }
    TypeInto(form->KnobEdit12, QStringLiteral("0.5"));
    EXPECT_EQ(GravityForce->Strength, 0.5);

    // Positions are whole numbers and each knob has its own scale: here 250 stands for 0.0025, a
    // step of 0.00001, while the jitter's 120 stands for 1.2, a step of 0.01.
    form->FineFocusKnob->setPosition(250);
    EXPECT_EQ(Settings.FineFocus, 0.0025f);
    form->VortexJitterKnob->setPosition(120);
    EXPECT_EQ(Settings.VortexJitter, 1.2f);
    // The direction knob turns and shows its word; it only re-reads the jitter.
    const TSettings before = Settings;
    form->GravDirKnob->setPosition(1);
    EXPECT_EQ(form->FuzzyLabel1->text(), QStringLiteral("Down"));
    // Comparing the whole struct covers fields the test does not name, including ones added later.
    // Gravity's strength lies outside Settings and is checked apart.
    EXPECT_EQ(std::memcmp(&before, &Settings, sizeof Settings), 0);
    EXPECT_EQ(GravityForce->Strength, 0.5);
}

// Blue serves as a marker, since any redraw would wipe it out. A focus of 0.99 gives 3.96, which
// rounds to the picture 4 already shown, so the canvas must be left alone although the setting
// changes.
TEST_F(TsxMainFormTest, FocusPictureClearsToSilverOnlyWhenThePictureChanges)
{
    QImage& canvas = form->FocusImageBox->Canvas();
    canvas.fill(Qt::blue);
    TypeInto(form->KnobEdit1, QStringLiteral("0.99")); // still picture 4
    EXPECT_EQ(form->FocusImageBox->Tag(), 400);
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::blue));

    TypeInto(form->KnobEdit1, QStringLiteral("0.3")); // 1.2 → picture 1
    EXPECT_EQ(form->FocusImageBox->Tag(), 100);
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
    // The picture itself, drawn through its mask, fills the middle.
    EXPECT_NE(canvas.pixelColor(16, 16), QColor(0xC0, 0xC0, 0xC0));
}

// The tracks are set directly, and each change goes at once to its channel in Settings. Channels
// that are not moved keep their starting values: the end colour gets its blue and stays 0 in the
// others.
TEST_F(TsxMainFormTest, ColorTracksSetTheColoursAndTheSwatches)
{
    ShowPage(form->ColorPage);
    form->RedTrack0->setValue(10);
    form->GreenTrack0->setValue(200);
    form->BlueTrack0->setValue(30);
    form->AlphaTrack0->setValue(40);
    form->BlueTrack1->setValue(255);
    const TColorRGBA start = Settings.StartColor;
    EXPECT_EQ((std::vector<int>{start.red, start.green, start.blue, start.alpha}), (std::vector<int>{10, 200, 30, 40}));
    const TColorRGBA end = Settings.EndColor;
    EXPECT_EQ((std::vector<int>{end.red, end.green, end.blue, end.alpha}), (std::vector<int>{0, 0, 255, 0}));

    const QImage startSwatch = form->ColorBox0->grab().toImage();
    // The swatch is 13 by 96, so (6, 48) is its middle and (0, 0) and (12, 95) are opposite
    // corners of its black border. Alpha plays no part in what is drawn: the end colour has an
    // alpha of 0 and still shows as full blue.
    EXPECT_EQ(startSwatch.pixelColor(6, 48), QColor(10, 200, 30));
    EXPECT_EQ(startSwatch.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(startSwatch.pixelColor(12, 95), QColor(Qt::black));
    const QImage endSwatch = form->ColorBox1->grab().toImage();
    EXPECT_EQ(endSwatch.pixelColor(6, 48), QColor(0, 0, 255));
}

// EngineHooks is how the engine reaches the window without knowing it. The hooks are called here
// as the engine would call them, and the effect is read from the controls.
TEST_F(TsxMainFormTest, HooksReachTheStatusBarAndTheColorButton)
{
    ASSERT_NE(EngineHooks.ColorButtonDown, nullptr);
    EXPECT_TRUE(EngineHooks.ColorButtonDown());
    Click(form->Color);
    EXPECT_FALSE(EngineHooks.ColorButtonDown());

    EngineHooks.SetStatusPanelText(0, "fps: 1.00 / 30.00");
    EXPECT_EQ(form->StatusBar->PanelText(0), QStringLiteral("fps: 1.00 / 30.00"));
    // Kept, though the bar shows its panels.
    EngineHooks.SetSimpleStatusText("Face: 3");
    EXPECT_EQ(form->StatusBar->SimpleText(), QStringLiteral("Face: 3"));
    EXPECT_FALSE(form->StatusBar->SimplePanel());

    bool delivered = false;
    // A timer of zero fires only when events are processed, so it shows that the hook really
    // pumps. It refers to a local of this test, which holds as long as it is delivered before the
    // test returns.
    QTimer::singleShot(0, [&] { delivered = true; });
    EngineHooks.PumpMessages();
    EXPECT_TRUE(delivered);
}

// A cube has 6 faces and each becomes one slab in the particle pool. The original is hidden while
// its pieces fly; stopping empties the pool, shows the cube and selects it again. The status text
// still names the last face handled, counted from 0, hence 5 and not 6.
TEST_F(TsxMainFormTest, ShatterBreaksTheSelectedCubeUntilStop)
{
    const tsxPOLYHEDRON cube = SelectedCube();
    ShowPage(form->TabSheet1);
    std::size_t slabs = 0;
    bool cubeHidden = false;
    RunFrames(form->Shatter, 3, [&](int frame) {
        if (frame == 2) {
            slabs = PoolSize();
            cubeHidden = !tsxhost::IsVisible(cube);
        }
    });
    EXPECT_EQ(slabs, 6u);
    EXPECT_TRUE(cubeHidden);
    EXPECT_EQ(PoolSize(), 0u);
    EXPECT_TRUE(tsxhost::IsVisible(cube));
    EXPECT_EQ(tsxGetCurrentSelection(), cube);
    EXPECT_EQ(form->StatusBar->SimpleText(), QStringLiteral("Face: 5"));
}

// A host call refused while the slabs are built ends the shatter with a
// FaceToSolid error; the panel shows it instead of letting it escape.
TEST_F(TsxMainFormTest, AFailingShatterShowsItsMessage)
{
    const tsxPOLYHEDRON cube = SelectedCube();
    ShowPage(form->TabSheet1);
    bool failed = false;
    // Which host call belongs to the building of a slab is not fixed here, so each call in turn is
    // refused until the FaceToSolid message appears. The limit of 600 ends the search if it never
    // does.
    for (std::uint64_t call = 1; call <= 600 && !failed; ++call) {
        // An earlier round may have been cut short with the cube hidden or with text in the panel.
        // Resetting both lets a round be judged by its own outcome.
        tsxMNodeSetVisible(cube);
        form->StatusBar->setPanelText(2, QString());
        tsxhost::FailAtCall(call);
        RunFrames(form->Shatter, 1);
        // Disarmed straight after the run, so that the refusal cannot strike the host calls that
        // follow, such as those of the next round or of the teardown.
        tsxhost::FailAtCall(0);
        failed = FlowText().startsWith(QStringLiteral("FaceToSolid"));
    }
    ASSERT_TRUE(failed);
    EXPECT_FALSE(Running);
    EXPECT_TRUE(tsxhost::IsVisible(cube));
}

// The focused edit box of a window being destroyed still commits its text;
// by then the window's handlers are off, so nothing calls into it.
TEST_F(TsxMainFormTest, DestroyingTheWindowRunsNoHandlerOfIt)
{
    form->PageControl1->setCurrentWidget(form->EmissionPage);
    form->KnobEdit1->setFocus();
    form->KnobEdit1->selectAll();
    // No Enter is sent, so the text is still pending when the window goes.
    QTest::keyClicks(form->KnobEdit1, QStringLiteral("0.3"));
    application.reset();
    // The window is gone with its owner, so the form pointer must not be used from here on; the
    // checks read globals. A focus of 0.3 would mean that the commit had reached a handler.
    EXPECT_EQ(Settings.Focus, 0.98f);
    EXPECT_FALSE(Running);
}

TEST_F(TsxMainFormTest, PanelPicturesShowEveryPage)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray kept = qgetenv("EMBERDRIFT_PANEL_PNG_DIR");
    // With the variable set, the pictures stay in that folder for someone to look at; otherwise
    // they go with the scratch folder. A folder named by the variable must hold no other files, or
    // the listing at the end will not match. The "panel" folder does not exist yet, so the writer
    // has to create it.
    const QString dir = kept.isEmpty() ? scratch.path() + QStringLiteral("/panel") : QString::fromLocal8Bit(kept);
    form->PageControl1->setCurrentIndex(2);
    QString error;
    ASSERT_TRUE(WritePanelPictures(form, dir, error)) << error.toStdString();
    // The writer brings up the pages one after another, and must put back the one that was in
    // front.
    EXPECT_EQ(form->PageControl1->currentIndex(), 2);
    const QStringList names = PanelPictureNames();
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names.front(), QStringLiteral("0-emission.png"));
    EXPECT_EQ(names.back(), QStringLiteral("6-material.png"));
    QImage previous;
    for (const QString& name : names) {
        const QImage picture(QDir(dir).filePath(name));
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        // A grab is in device pixels: at a ratio of 2 the window of 323 by 261 gives a picture of
        // 646 by 522.
        EXPECT_EQ(picture.size(), form->size() * picture.devicePixelRatio()) << name.toStdString();
        // The first round compares with a null image and so passes; from the second on, two equal
        // neighbours would mean that a page was not brought up before it was drawn.
        EXPECT_NE(picture, previous) << name.toStdString() << " looks like the page before it";
        previous = picture;
    }
    // Nothing but the pictures: no temporary file is left behind.
    QStringList written = QDir(dir).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, names);
}

// A folder cannot be made beneath a plain file whatever the user's rights, so this fails for root
// as well, where a folder without write permission might not.
TEST_F(TsxMainFormTest, PanelPicturesReportAnUnwritableFolder)
{
    QTemporaryDir scratch;
    const QString blocker = scratch.path() + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    EXPECT_FALSE(WritePanelPictures(form, blocker + QStringLiteral("/inside"), error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
