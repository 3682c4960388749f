// TsxMain — the main tool panel, the plug-in's tool window "Emberdrift 2.0
// Alpha 2": the run buttons Start, Stop, Record and Color, seven pages of
// controls (two of which hold the properties and the material pages) and a
// status bar. Every control that carries a setting copies it into the
// engine's Settings, or into a force, the moment it changes; the panel keeps
// no engine state of its own. Start and Record run the engine's loops inside
// their click handlers; the loops pump the events once per frame, so every
// other handler, Stop included, runs nested between two frames.
//
// Each control is reachable by its layout name (QObject::objectName), as a
// user-driving runner finds it. A few names occur on the main panel and on
// an embedded page alike (Knob2, Knob3, KnobEdit5, GroupBox3): look those up
// under "ParticlesForm" or "MaterialForm" first.
#pragma once

#include "TsxApi43.h"
#include "TsxFormBase.h"

#include <QImage>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QSlider;
class QTabWidget;
class QToolButton;
class TBevel;
class TFuzzyLabel;
class TImage;
class TKnob;
class TKnobEdit;
class TPaintBox;
class TStatusBar;
class TToolBar;
class TToolSeparator;

class TTsxMainForm : public TTsxFormBase {
    Q_OBJECT
public:
    explicit TTsxMainForm(QObject* owner);
    ~TTsxMainForm() override;

    // ---- handlers, named after their control and event ----
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void StartClick(QObject* Sender);
    void StopClick(QObject* Sender);
    void RecClick(QObject* Sender);
    void ParticleComboChange(QObject* Sender);
    void MaxCountKnobChange(QObject* Sender);
    void LifeSpanKnobChange(QObject* Sender);
    void RateKnobChange(QObject* Sender);
    void AutoCountClick(QObject* Sender);
    void PowerKnobChange(QObject* Sender);
    void FocusKnobChange(QObject* Sender);
    void FineFocusKnobChange(QObject* Sender);
    void FocusImageBoxPaint(QObject* Sender);
    void VortexKnobChange(QObject* Sender);
    void VortexJitterKnobChange(QObject* Sender);
    void GravityKnobChange(QObject* Sender);
    void MagnetKnobChange(QObject* Sender);
    void TurbKnobChange(QObject* Sender);
    void HideForcesClick(QObject* Sender);
    void ShowForcesClick(QObject* Sender);
    void ColorTrackChange(QObject* Sender);
    void ColorBox0Paint(QObject* Sender);
    void ColorBox1Paint(QObject* Sender);
    // Breaks the selected polyhedron into one slab per face and runs the
    // preview on the slabs until Stop (the Effectors page's "Shatter").
    void DecimateClick(QObject* Sender);

    // ---- the window's controls ----
    QGroupBox* GroupBox3;
    TToolBar* ToolBar5;
    QToolButton* Start;
    QToolButton* ToolButton9; // "Stop"
    QToolButton* Rec;
    TToolSeparator* ToolButton4;
    QToolButton* Color;
    TToolSeparator* ToolButton8; // hidden, as the three buttons after it
    QToolButton* T1;
    QToolButton* T2;
    QToolButton* T3;

    QTabWidget* PageControl1;
    TStatusBar* StatusBar;

    // Emission
    QWidget* EmissionPage;
    TToolBar* ToolBar1;
    QComboBox* ComboBox1;
    TToolSeparator* ToolButton2;
    QComboBox* ParticleCombo;
    QGroupBox* FocusGroup;
    TPaintBox* FocusImageBox;
    TKnob* FocusKnob;
    TKnobEdit* KnobEdit1;
    QLabel* FineLabel;
    TKnob* FineFocusKnob;
    QGroupBox* VelocityGroup;
    TKnob* PowerKnob;
    TKnobEdit* KnobEdit9;
    QLabel* VelocityJitterLabel;
    TKnob* Knob3;
    TImage* ImageKnob32;
    TImage* ImageKnob26;
    TImage* ImageKnob40;
    TImage* ImageKnob22;
    TImage* ImageKnob16;

    // Flow
    QWidget* SheetCreation;
    TToolBar* FlowToolBar;
    QGroupBox* DensityGroup;
    TKnob* RateKnob;
    TKnobEdit* KnobEdit10;
    QLabel* DensityJitterLabel;
    TKnob* Knob1;
    QGroupBox* LifeSpanGroup;
    TKnob* LifeSpanKnob;
    TKnobEdit* KnobEdit11;
    QLabel* LifeSpanJitterLabel;
    TKnob* Knob2;
    QGroupBox* CountGroup;
    TKnob* MaxCountKnob;
    TKnobEdit* MaxCountKnobEdit;
    QLabel* AutoLabel;
    QCheckBox* AutoCount;

    // Forces
    QWidget* SheetForces;
    TToolBar* ForcesToolBar;
    QGroupBox* GravityGroup;
    TKnob* GravityKnob;
    TKnobEdit* KnobEdit12;
    TFuzzyLabel* FuzzyLabel1;
    TKnob* GravDirKnob;
    QGroupBox* VortexGroup;
    TKnob* VortexKnob;
    TKnobEdit* KnobEdit5;
    QLabel* VortexJitterLabel;
    TKnob* VortexJitterKnob;

    // Effectors
    QWidget* TabSheet1;
    TToolBar* EffectorsToolBar;
    QToolButton* HideForces;
    QToolButton* ShowForces;
    QToolButton* Shatter;
    QGroupBox* MagnetGroup;
    TKnob* MagnetKnob;
    TKnobEdit* KnobEdit13;
    TFuzzyLabel* FuzzyLabel2;
    TKnob* MagPolarityKnob;
    QGroupBox* TurbulenceGroup;
    QLabel* StrengthLabel;
    QLabel* RadiusLabel;
    TKnob* TurbKnob;
    TKnobEdit* KnobEdit2;
    TKnob* TurbSpanKnob;
    TKnobEdit* KnobEdit3;
    QGroupBox* WindGroup;
    TKnob* Knob4;
    TKnobEdit* KnobEdit4;
    TFuzzyLabel* FuzzyLabel3;
    TKnob* Knob5;

    // Properties and Material: the embedded pages sit on these.
    QWidget* PageParticles;
    QWidget* PageMaterials;

    // Color
    QWidget* ColorPage;
    QLabel* ColorLabel;
    TBevel* ColorBevel;
    QGroupBox* StartColorGroup;
    TPaintBox* ColorBox0;
    QSlider* RedTrack0;
    QSlider* GreenTrack0;
    QSlider* BlueTrack0;
    QSlider* AlphaTrack0;
    QGroupBox* EndColorGroup;
    TPaintBox* ColorBox1;
    QSlider* RedTrack1;
    QSlider* GreenTrack1;
    QSlider* BlueTrack1;
    QSlider* AlphaTrack1;

    // The emission shapes from wide (0) to narrow (4).
    std::vector<QImage> FocusImageList;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildRunButtons();
    void BuildPages();
    void BuildEmissionPage();
    void BuildFlowPage();
    void BuildForcesPage();
    void BuildEffectorsPage();
    void BuildColorPage();
    QGroupBox* BuildColorGroup(const char* name, const QString& caption, const char* suffix, TPaintBox*& box,
                               QSlider* (&tracks)[4]);
    void AttachHandlers();
    void AttachKnobHandlers();
    void AttachButtonHandlers();
    void WriteFlowText();
    void PaintColorBox(TPaintBox* box, const TColorRGBA& color);
};

// Creates the main panel, owned by `owner` (the library's application
// object). The frame calls this on the first left click.
TTsxMainForm* CreateTsxMainForm(QObject* owner);
