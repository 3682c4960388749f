// The main panel's life: its creation sequence, the run buttons, the hooks
// through which the engine reaches it, closing, and the shatter run.
#include "TsxMain.h"

#include "Align.h"
#include "Decimate.h"
#include "Forces.h"
#include "FormHandlers.h"
#include "Image.h"
#include "Knob.h"
#include "MaterialView.h"
#include "PaintBox.h"
#include "PanelStyle.h"
#include "ParticleCore.h"
#include "ParticlesView.h"
#include "Shatter.h"
#include "StatusBar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The panel whose status bar and Color button the engine's hooks reach.
// The hooks are plain functions, so they find it here; once it is gone they
// write nothing and the colour ramp counts as on.
QPointer<TTsxMainForm> HookedForm;

// One pass over the pending events per frame: every handler of the panel
// runs from here while a loop is in progress.
void PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetStatusPanelText(int panel, const char* text)
{
    if (HookedForm)
        HookedForm->StatusBar->setPanelText(panel, QString::fromUtf8(text));
}

// Kept while the bar shows its panels, and so not seen until it switches to
// its simple text.
void SetSimpleStatusText(const char* text)
{
    if (HookedForm)
        HookedForm->StatusBar->setSimpleText(QString::fromUtf8(text));
}

bool ColorButtonDown()
{
    return !HookedForm || HookedForm->Color->isChecked();
}

void InstallEngineHooks(TTsxMainForm* form)
{
    HookedForm = form;
    EngineHooks.PumpMessages = PumpMessages;
    EngineHooks.SetStatusPanelText = SetStatusPanelText;
    EngineHooks.SetSimpleStatusText = SetSimpleStatusText;
    EngineHooks.ColorButtonDown = ColorButtonDown;
}

template <typename Force>
void Rebuild(Force*& force)
{
    delete force;
    force = new Force;
}

} // namespace

TTsxMainForm::TTsxMainForm(QObject* owner) : TTsxFormBase(owner)
{
    BuildWindow();
    AttachHandlers();
    FormCreate(this);
    ApplyPanelStyle(this);
}

// A loop still running could never be stopped once its Stop button is
// gone, so it ends with the window.
TTsxMainForm::~TTsxMainForm()
{
    DetachHandlers(this);
    if (HookedForm == this) {
        Running = false;
        HookedForm = nullptr;
    }
}

TTsxMainForm* CreateTsxMainForm(QObject* owner)
{
    return new TTsxMainForm(owner);
}

void TTsxMainForm::FormCreate(QObject*)
{
    resize(323, 261);
    PageControl1->setCurrentIndex(0);

    MaterialForm = new TMaterialForm(PageMaterials);
    SetAlign(MaterialForm, TAlign::Client);
    MaterialForm->show();
    ParticlesForm = new TParticlesForm(PageParticles, TKnobFaces{ImageKnob32, ImageKnob26, ImageKnob22});
    SetAlign(ParticlesForm, TAlign::Client);
    ParticlesForm->show();

    {
        const QSignalBlocker quiet(ParticleCombo);
        ParticleCombo->setCurrentIndex(FamilyCode(ParticleFamily::Cubes));
    }
    Settings.Family = ParticleCombo->currentIndex();

    Settings.MaxCount = MaxCountKnob->Position();
    Settings.LifeSpan = LifeSpanKnob->Position();
    Settings.Rate = RateKnob->Value();
    Settings.Power = PowerKnob->Value();
    Settings.Focus = FocusKnob->Value();
    Settings.FineFocus = FineFocusKnob->Value();
    Settings.Mass = ParticlesForm->MassKnob->Value();
    Settings.Size = ParticlesForm->SizeKnob->Value();

    LifeSpanKnobChange(LifeSpanKnob);
    ColorTrackChange(this);

    // There is one panel per library; a panel made again (as the tests do)
    // replaces the forces of the one before instead of leaking them.
    Rebuild(GravityForce);
    Rebuild(MagnetForce);
    Rebuild(TurbulenceForce);

    InstallEngineHooks(this);
}

void TTsxMainForm::FormClose(QObject* Sender)
{
    StopClick(Sender);
}

void TTsxMainForm::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    // Accepted, the close hides the window; it is shown again by the next
    // left click on the tool button.
    event->accept();
}

// The button's down state has already changed when this runs: down means
// "run the preview".
void TTsxMainForm::StartClick(QObject* Sender)
{
    if (!Start->isChecked() || Rec->isChecked()) {
        StopClick(Sender);
        return;
    }
    ResetPool();
    PreviewLoop();
}

void TTsxMainForm::StopClick(QObject*)
{
    Running = false;
    Start->setChecked(false);
    Rec->setChecked(false);
}

// Record pressed during the preview stops the preview first (which puts Rec
// up again) and then runs the recording nested inside the preview's event
// pumping; when the recording ends, the preview ends with it.
void TTsxMainForm::RecClick(QObject* Sender)
{
    if (!Rec->isChecked()) {
        StopClick(Sender);
        return;
    }
    if (Start->isChecked())
        StopClick(Sender);
    ResetPool();
    RecordLoop();
}

// The slabs built before a failing face stay in the scene; the message
// shows where the flow text is.
void TTsxMainForm::DecimateClick(QObject*)
{
    try {
        ShatterSelection();
    } catch (const EFaceToSolid& error) {
        StatusBar->setPanelText(2, QString::fromUtf8(error.what()));
    }
}

void TTsxMainForm::AttachHandlers()
{
    AttachKnobHandlers();
    AttachButtonHandlers();
}

void TTsxMainForm::AttachButtonHandlers()
{
    connect(Start, &QToolButton::clicked, this, [this] { StartClick(Start); });
    connect(ToolButton9, &QToolButton::clicked, this, [this] { StopClick(ToolButton9); });
    connect(Rec, &QToolButton::clicked, this, [this] { RecClick(Rec); });
    connect(HideForces, &QToolButton::clicked, this, [this] { HideForcesClick(HideForces); });
    connect(ShowForces, &QToolButton::clicked, this, [this] { ShowForcesClick(ShowForces); });
    connect(Shatter, &QToolButton::clicked, this, [this] { DecimateClick(Shatter); });
    // A choice from the list, also of the item already shown: choosing
    // "Custom..." again takes the selection anew.
    connect(ParticleCombo, &QComboBox::activated, this, [this] { ParticleComboChange(ParticleCombo); });
}
