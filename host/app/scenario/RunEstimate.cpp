#include "RunEstimate.h"

#include "MemoryBudget.h"
#include "TsxHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace edhost {

namespace {

using edexport::ByteSizeText;
using edexport::CountText;

constexpr char CustomItem[] = "Custom...";
// The pool knob's top: AutoCount cannot take the pool beyond it.
constexpr int MaxPoolCount = 10000;
// A particle's own share besides its host object: the engine's particle
// and its place in the pool.
constexpr std::uint64_t EngineBytesPerParticle = 1024;
// The largest built-in particle, a sphere of 6 × 4 segments: 24 faces.
constexpr std::uint64_t BuiltinFaces = 24;
// Per particle and frame of a recording: its placement key (44 bytes), a
// visibility and a material key at births and deaths (12 each), the index
// of its keys (4) and the export's share on top of the keys (a tenth).
constexpr std::uint64_t KeyBytesPerParticleFrame = 64;
// Per face of a shattered object: the slab (a particle of its own with
// the face twice and a side per edge), its material, the engine's particle.
constexpr std::uint64_t ShatterBytesPerFace = 6144;

// Faces of an object, with the corners and vertices a mesh of quads has
// (the host has no count of either that asks nothing of the object).
std::uint64_t CopyBytes(std::uint64_t faces)
{
    return edexport::HostObjectBytes(faces, 4 * faces, faces);
}

std::uint64_t FacesOf(tsxHANDLE object)
{
    const int faces = tsxhost::KindOf(object) == tsxhost::Kind::Polyhedron ? tsxPolyhGetNbrFaces(object) : 0;
    return faces > 0 ? std::uint64_t(faces) : 0;
}

std::string Plural(std::uint64_t count, const char* one, const char* many)
{
    return CountText(count) + " " + (count == 1 ? one : many);
}

template <class T>
T* Control(const ControlSetter& controls, const char* name)
{
    std::string ignored;
    return qobject_cast<T*>(controls.Find(name, ignored));
}

int KnobPosition(const ControlSetter& controls, const char* name)
{
    const QWidget* knob = Control<QWidget>(controls, name);
    return knob != nullptr ? knob->property("Position").toInt() : 0;
}

float KnobValue(const ControlSetter& controls, const char* name)
{
    const QWidget* knob = Control<QWidget>(controls, name);
    return knob != nullptr ? knob->property("Value").toFloat() : 0;
}

} // namespace

PoolShape CurrentPool(const ControlSetter& controls)
{
    PoolShape pool;
    pool.count = KnobPosition(controls, "MaxCountKnob");
    const QComboBox* shape = Control<QComboBox>(controls, "ParticleCombo");
    pool.custom = shape != nullptr && shape->currentText() == QLatin1String(CustomItem);
    pool.source = pool.custom ? tsxGetCurrentSelection() : 0;
    return pool;
}

PoolShape PoolAfter(const ControlSetter& controls, const std::vector<ControlSetting>& settings)
{
    PoolShape pool = CurrentPool(controls);
    const QCheckBox* autoCount = Control<QCheckBox>(controls, "AutoCount");
    bool counted = autoCount != nullptr && autoCount->isChecked();
    double life = KnobPosition(controls, "LifeSpanKnob");
    double rate = KnobValue(controls, "RateKnob");
    bool flowChanged = false;
    for (const ControlSetting& setting : settings) {
        std::string ignored;
        const QWidget* control = controls.Find(setting.control, ignored);
        if (control == nullptr)
            continue;
        const QString name = control->objectName();
        const std::optional<double> number = setting.value.number;
        if (name == QLatin1String("ParticleCombo")) {
            pool.custom = setting.value.text == CustomItem;
            pool.source = pool.custom ? tsxGetCurrentSelection() : 0;
        } else if (name == QLatin1String("MaxCountKnob") && number) {
            pool.count = int(std::clamp(*number, 0.0, double(MaxPoolCount)));
        } else if (name == QLatin1String("AutoCount") && setting.value.flag) {
            counted = *setting.value.flag;
        } else if (name == QLatin1String("LifeSpanKnob") && number) {
            life = *number;
            flowChanged = true;
        } else if (name == QLatin1String("RateKnob") && number) {
            rate = *number;
            flowChanged = true;
        }
    }
    if (counted && flowChanged)
        pool.count = int(std::clamp(std::ceil(life * rate), 0.0, double(MaxPoolCount)));
    return pool;
}

std::uint64_t PoolBytes(const PoolShape& pool)
{
    const std::uint64_t faces = pool.custom ? FacesOf(pool.source) : BuiltinFaces;
    return std::uint64_t(std::max(pool.count, 0)) * (CopyBytes(faces) + EngineBytesPerParticle);
}

std::uint64_t KeyBytes(const PoolShape& pool, int frames)
{
    return std::uint64_t(std::max(pool.count, 0)) * std::uint64_t(std::max(frames, 0)) * KeyBytesPerParticleFrame;
}

std::uint64_t ShatterBytes(tsxHANDLE selection)
{
    return FacesOf(selection) * ShatterBytesPerFace;
}

std::optional<std::string> RefusalFor(const RunEstimate& run, std::uint64_t freeBytes)
{
    const std::string free = ByteSizeText(freeBytes) + " are free";
    if (run.shatter && ShatterBytes(tsxGetCurrentSelection()) > freeBytes) {
        const std::uint64_t faces = FacesOf(tsxGetCurrentSelection());
        return "the shatter makes a particle of each of the selection's " + Plural(faces, "face", "faces") +
               "; they need about " + ByteSizeText(ShatterBytes(tsxGetCurrentSelection())) + ", " + free + " (about " +
               CountText(freeBytes / ShatterBytesPerFace) + " faces fit)";
    }
    const std::uint64_t pool = PoolBytes(run.pool);
    const std::uint64_t perParticle = run.pool.count > 0 ? pool / std::uint64_t(run.pool.count) : 0;
    if (pool > freeBytes) {
        const std::string fit = CountText(perParticle > 0 ? freeBytes / perParticle : 0);
        if (run.pool.custom)
            return "the custom shape has " + Plural(FacesOf(run.pool.source), "face", "faces") + "; " +
                   Plural(std::uint64_t(run.pool.count), "copy needs", "copies need") + " about " + ByteSizeText(pool) +
                   ", " + free + " (about " + fit + " copies fit: lower MaxCountKnob or choose a smaller shape)";
        return Plural(std::uint64_t(run.pool.count), "particle needs", "particles need") + " about " +
               ByteSizeText(pool) + ", " + free + " (about " + fit + " fit)";
    }
    const std::uint64_t keys = KeyBytes(run.pool, run.recordedFrames);
    if (keys > freeBytes - pool) {
        const std::uint64_t perFrame = std::max<std::uint64_t>(KeyBytes(run.pool, 1), 1);
        return "recording " + Plural(std::uint64_t(run.recordedFrames), "frame", "frames") + " of " +
               Plural(std::uint64_t(run.pool.count), "particle", "particles") + " keeps about " + ByteSizeText(keys) +
               " of keys, " + free + " (about " + CountText((freeBytes - pool) / perFrame) +
               " frames fit: lower --frames or MaxCountKnob)";
    }
    return std::nullopt;
}

} // namespace edhost
