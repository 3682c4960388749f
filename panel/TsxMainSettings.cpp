// The main panel's setting handlers: every knob, track bar, check box and
// list that carries a setting writes it into the engine here, at once.
#include "TsxMain.h"

#include "Forces.h"
#include "Knob.h"
#include "NumberText.h"
#include "PaintBox.h"
#include "ParticleCore.h"
#include "StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QSlider>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Type codes of objects that can be copied start at 100 (a polyhedron's is 201).
constexpr uint32_t FirstCopyableType = 100;

const QColor Silver(0xC0, 0xC0, 0xC0);

// Enough particles for a full pool at this life span and rate: the product
// rounded up, taken in extended precision. The rate's single-precision value
// counts, so 100 × 0.6 gives 60, not 61.
int32_t SustainableCount(int32_t lifeSpan, float rate)
{
    const long double wanted = static_cast<long double>(lifeSpan) * static_cast<long double>(rate) + 0.9999L;
    const long double whole = std::trunc(wanted);
    if (!(whole > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (whole >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}

uint8_t ChannelOf(const QSlider* track)
{
    return static_cast<uint8_t>(track->value());
}

// The picture for a focus: 0 the full sphere (widest) to 4 the thin line.
int FocusIndex(float focus, int pictures)
{
    const long double index = std::nearbyint(static_cast<long double>(focus) * 4);
    if (!(index > 0))
        return 0;
    return index >= pictures - 1 ? pictures - 1 : static_cast<int>(index);
}

} // namespace

void TTsxMainForm::AttachKnobHandlers()
{
    const auto bind = [this](TKnob* knob, void (TTsxMainForm::*handler)(QObject*)) {
        knob->OnChange = [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    bind(FocusKnob, &TTsxMainForm::FocusKnobChange);
    bind(FineFocusKnob, &TTsxMainForm::FineFocusKnobChange);
    bind(PowerKnob, &TTsxMainForm::PowerKnobChange);
    bind(RateKnob, &TTsxMainForm::RateKnobChange);
    bind(LifeSpanKnob, &TTsxMainForm::LifeSpanKnobChange);
    bind(MaxCountKnob, &TTsxMainForm::MaxCountKnobChange);
    bind(GravityKnob, &TTsxMainForm::GravityKnobChange);
    bind(VortexKnob, &TTsxMainForm::VortexKnobChange);
    bind(MagnetKnob, &TTsxMainForm::MagnetKnobChange);
    bind(TurbKnob, &TTsxMainForm::TurbKnobChange);
    bind(TurbSpanKnob, &TTsxMainForm::TurbKnobChange);
    bind(Knob4, &TTsxMainForm::MagnetKnobChange);
    // The direction and polarity knobs turn and show their words, but no
    // setting or force reads them: gravity keeps pulling along -z and the
    // magnet keeps its sign. They only re-read the vortex jitter.
    for (TKnob* knob : {VortexJitterKnob, GravDirKnob, MagPolarityKnob, Knob5})
        bind(knob, &TTsxMainForm::VortexJitterKnobChange);

    connect(AutoCount, &QCheckBox::toggled, this, [this] { AutoCountClick(AutoCount); });
    for (QSlider* track :
         {RedTrack0, GreenTrack0, BlueTrack0, AlphaTrack0, RedTrack1, GreenTrack1, BlueTrack1, AlphaTrack1})
        connect(track, &QSlider::valueChanged, this, [this, track] { ColorTrackChange(track); });
    FocusImageBox->OnPaint = [this](QObject* sender) { FocusImageBoxPaint(sender); };
    ColorBox0->OnPaint = [this](QObject* sender) { ColorBox0Paint(sender); };
    ColorBox1->OnPaint = [this](QObject* sender) { ColorBox1Paint(sender); };
}

// A choice that cannot be honoured falls back to planes; the list keeps
// showing what was chosen.
void TTsxMainForm::ParticleComboChange(QObject*)
{
    Settings.Family = ParticleCombo->currentIndex();
    if (Settings.Family < 0)
        Settings.Family = FamilyCode(ParticleFamily::Planes);
    if (IsFamily(Settings.Family, ParticleFamily::Custom)) {
        Settings.CustomSource = tsxGetCurrentSelection();
        const auto type = static_cast<uint32_t>(tsxSobjGetType(Settings.CustomSource)) & 0xFFu;
        if (type < FirstCopyableType)
            Settings.Family = FamilyCode(ParticleFamily::Planes);
    }
    if (Running)
        RebuildPool();
}

void TTsxMainForm::MaxCountKnobChange(QObject*)
{
    if (MaxCountKnob->Position() == Settings.MaxCount)
        return;
    Settings.MaxCount = MaxCountKnob->Position();
    if (Running)
        RebuildPool();
    if (!AutoCount->isChecked())
        WriteFlowText();
}

// The count knob clamps what it is given and always reports the change, so
// MaxCountKnobChange takes the new count (and rebuilds a running pool).
void TTsxMainForm::LifeSpanKnobChange(QObject*)
{
    Settings.LifeSpan = LifeSpanKnob->Position();
    if (AutoCount->isChecked())
        MaxCountKnob->setPosition(SustainableCount(Settings.LifeSpan, Settings.Rate));
    WriteFlowText();
}

void TTsxMainForm::RateKnobChange(QObject* Sender)
{
    Settings.Rate = RateKnob->Value();
    if (AutoCount->isChecked())
        LifeSpanKnobChange(Sender);
}

// Recomputes nothing: the count stays until the life span or rate changes.
void TTsxMainForm::AutoCountClick(QObject*)
{
    const bool manual = !AutoCount->isChecked();
    MaxCountKnob->setEnabled(manual);
    MaxCountKnobEdit->setEnabled(manual);
    MaxCountKnob->update();
}

// Births per frame against what the pool can sustain. A life span of 0
// leaves no finite second number: it shows "inf", or "nan" when the count
// is 0 as well.
void TTsxMainForm::WriteFlowText()
{
    const char separator = DecimalSeparator();
    const double sustainable = static_cast<double>(Settings.MaxCount) / static_cast<double>(Settings.LifeSpan);
    const std::string text = FormatFixed2(Settings.Rate, separator, 2) + "/" + FormatFixed2(sustainable, separator, 2) +
                             " (flow rate/max sustainable)";
    StatusBar->setPanelText(2, QString::fromStdString(text));
}

void TTsxMainForm::PowerKnobChange(QObject*)
{
    Settings.Power = PowerKnob->Value();
}

void TTsxMainForm::FocusKnobChange(QObject* Sender)
{
    Settings.Focus = FocusKnob->Value();
    FocusImageBoxPaint(Sender);
}

void TTsxMainForm::FineFocusKnobChange(QObject*)
{
    Settings.FineFocus = FineFocusKnob->Value();
}

// The box's tag remembers which picture it shows (100 × its index); only a
// different picture clears the box to silver first, since the pictures are
// drawn through their masks.
void TTsxMainForm::FocusImageBoxPaint(QObject*)
{
    const int index = FocusIndex(Settings.Focus, static_cast<int>(FocusImageList.size()));
    QPainter painter(&FocusImageBox->Canvas());
    if (100 * index != FocusImageBox->Tag())
        painter.fillRect(0, 0, FocusImageBox->width(), FocusImageBox->height(), Silver);
    FocusImageBox->setTag(100 * index);
    painter.drawImage(0, 0, FocusImageList[static_cast<size_t>(index)]);
    painter.end();
    FocusImageBox->CanvasChanged();
}

void TTsxMainForm::VortexKnobChange(QObject*)
{
    Settings.Vortex = VortexKnob->Value();
}

void TTsxMainForm::VortexJitterKnobChange(QObject*)
{
    Settings.VortexJitter = VortexJitterKnob->Value();
}

void TTsxMainForm::GravityKnobChange(QObject*)
{
    if (GravityForce)
        GravityForce->Strength = GravityKnob->Value();
}

// The proxy shows while the strength is away from zero. The views are not
// refreshed: a running loop redraws them at its next frame.
void TTsxMainForm::MagnetKnobChange(QObject*)
{
    if (!MagnetForce)
        return;
    if (MagnetKnob->Value() != 0)
        MagnetForce->ShowProxy();
    else
        MagnetForce->HideProxy();
    MagnetForce->Strength = MagnetKnob->Value();
}

// Either knob sets both the strength and the radius.
void TTsxMainForm::TurbKnobChange(QObject*)
{
    if (!TurbulenceForce)
        return;
    if (TurbKnob->Value() != 0)
        TurbulenceForce->ShowProxy();
    else
        TurbulenceForce->HideProxy();
    TurbulenceForce->Strength = TurbKnob->Value();
    TurbulenceForce->Radius = TurbSpanKnob->Value();
}

void TTsxMainForm::HideForcesClick(QObject*)
{
    if (MagnetForce)
        MagnetForce->HideProxy();
    if (TurbulenceForce)
        TurbulenceForce->HideProxy();
    tsxAllViewsRefresh();
}

// Shows both markers whatever their strength, so they can be placed first.
void TTsxMainForm::ShowForcesClick(QObject*)
{
    if (MagnetForce)
        MagnetForce->ShowProxy();
    if (TurbulenceForce)
        TurbulenceForce->ShowProxy();
    tsxAllViewsRefresh();
}

// Every change copies all eight tracks.
void TTsxMainForm::ColorTrackChange(QObject*)
{
    Settings.StartColor =
        TColorRGBA{ChannelOf(RedTrack0), ChannelOf(GreenTrack0), ChannelOf(BlueTrack0), ChannelOf(AlphaTrack0)};
    ColorBox0Paint(ColorBox0);
    Settings.EndColor =
        TColorRGBA{ChannelOf(RedTrack1), ChannelOf(GreenTrack1), ChannelOf(BlueTrack1), ChannelOf(AlphaTrack1)};
    ColorBox1Paint(ColorBox1);
}

void TTsxMainForm::ColorBox0Paint(QObject*)
{
    PaintColorBox(ColorBox0, Settings.StartColor);
}

void TTsxMainForm::ColorBox1Paint(QObject*)
{
    PaintColorBox(ColorBox1, Settings.EndColor);
}

// Alpha is not shown: the swatch is the opaque colour with a black outline.
void TTsxMainForm::PaintColorBox(TPaintBox* box, const TColorRGBA& color)
{
    QPainter painter(&box->Canvas());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(color.red, color.green, color.blue));
    painter.drawRect(0, 0, box->width() - 1, box->height() - 1);
    painter.end();
    box->CanvasChanged();
}
