// ParticlesView — the properties page of the tool window: mass, size, spin
// about x, y and z, and spin jitter of new particles, each written into the
// engine's settings as soon as its knob changes. The page also carries
// controls that do nothing (two jitter knobs) and controls that never show
// (the "Options" and "Material" groups and the tool bar's items).
#pragma once

#include "Knob.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class TToolBar;
class TToolSeparator;

// The main panel's hidden knob faces, which this page's knobs draw with.
struct TKnobFaces {
    TImage* Knob32;
    TImage* Knob26;
    TImage* Knob22;
};

class TParticlesForm : public QWidget {
    Q_OBJECT
public:
    TParticlesForm(QWidget* parent, const TKnobFaces& faces);
    ~TParticlesForm() override;

    void MassKnobChange(QObject* Sender);
    void SizeKnobChange(QObject* Sender);
    void RotateKnobChange(QObject* Sender);
    void RotationJitterKnobChange(QObject* Sender);

    TToolBar* ToolBar9;
    QToolButton* ToolButton3;
    QToolButton* ToolButton1;
    TToolSeparator* ToolButton21;
    QToolButton* ToolButton7;
    QToolButton* ToolButton5;
    QLineEdit* Edit1;
    QToolButton* ToolButton6;
    QToolButton* ToolButton18;
    QSlider* TrackBar9;

    QGroupBox* GroupBox4;
    TKnob* MassKnob;
    TKnobEdit* KnobEdit6;
    QLabel* FineLabel;
    TKnob* Knob2;

    QGroupBox* GroupBox12;
    TKnob* SizeKnob;
    TKnobEdit* KnobEdit5;
    QLabel* Label1;
    TKnob* Knob3;

    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TKnob* RotateXKnob;
    TKnob* RotateYKnob;
    TKnob* RotateZKnob;
    QLabel* Label8;
    TKnob* RotationJitterKnob;

    QGroupBox* GroupBox3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;

    QGroupBox* GroupBox15;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;

private:
    void BuildToolBar();
    void BuildMassGroup(const TKnobFaces& faces);
    void BuildSizeGroup(const TKnobFaces& faces);
    void BuildRotationGroup(const TKnobFaces& faces);
    void BuildHiddenGroups();
    void AttachHandlers();
};

// The single instance, made by the main panel while it is created.
extern QPointer<TParticlesForm> ParticlesForm;
