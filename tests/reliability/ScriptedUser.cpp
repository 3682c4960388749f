/*
 * Drives the tool window with seeded random input and compares the engine with the host after each
 * action. Run presses Start or Record and the loop runs within that click; its refreshes come back
 * through the hook to BetweenFrames, which counts the frame and sometimes calls Act. An action may
 * press a run button in turn, so clicks, loops and checks can nest. Check stores the first
 * disagreement in fault_; from then on frames press Stop and Run leaves its loop. All random draws
 * come from random_, so changing their number or order changes what a seed replays.
 */
#include "ScriptedUser.h"

#include "Forces.h"
#include "Knob.h"
#include "MaterialView.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "ParticlesView.h"
#include "ShaderParams.h"
#include "TsxHost.h"
#include "TsxMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

void Press(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// A material of the host's editor: a colour and a colour shader whose
// parameters a recording copies onto the particles.
tsxMATERIAL EditorMaterial(TColorRGBA color, float shine)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    tsxMaterialSetColor(m, &color);
    tsxhost::ShaderParam text;
    text.name = "map";
    text.type = tsxPARAM_TEXT;
    text.text = "sparks.png";
    tsxhost::SetShader(m, tsxSHADER_COLOR, {"plain", {FloatParam("shine", shine), text}});
    return m;
}

// Families whose object is made at the particle's size: a pool built while
// the size is 0 has no objects, as the host refuses an object of no extent.
bool TakesSize(int32_t family)
{
    // For the three families excluded here, Check takes a particle without an object as a fault.
    return family != 0 && family != 1 && family != 5;
}

bool IsPoolSizeKnob(const TTsxMainForm* form, const TKnob* knob)
{
    return knob == form->MaxCountKnob || knob == form->LifeSpanKnob || knob == form->RateKnob;
}

} // namespace

ScriptedUser::ScriptedUser(TTsxMainForm* form, uint32_t seed) : form_(form), random_(seed)
{
    const QList<TKnob*> knobs = form_->findChildren<TKnob*>();
    knobs_.assign(knobs.begin(), knobs.end());
    const QList<TKnobEdit*> edits = form_->findChildren<TKnobEdit*>();
    edits_.assign(edits.begin(), edits.end());
    materials_ = {EditorMaterial({255, 200, 40, 255}, 0.5f), EditorMaterial({120, 20, 8, 80}, 0.1f),
                  EditorMaterial({40, 90, 255, 200}, 0.9f)};
    // The object "Custom..." copies: it stays selected.
    customSource_ = tsxCreateCube(1, 0.2f, 0.1f, 0.3f);
    tsxSceneAddObject(customSource_, 1);
    tsxhost::SetCurrentSelection(customSource_);
    // Only the loops refresh the active view (or the metaballs); showing and
    // hiding the forces refreshes all views and is no frame.
    tsxhost::SetRefreshHook([this](tsxhost::Refresh what) {
        if (what != tsxhost::Refresh::AllViews)
            BetweenFrames();
    });
    // Keys that exist before the run are part of the baseline, so Check reports growth beyond them
    // alone.
    keys_ = tsxhost::KeyCount();
}

void ScriptedUser::Run(uint64_t frames)
{
    target_ = frames;
    Check("opening the window");
    // Only the refresh hook advances frames_, so a press that shows no frame just leads to another
    // round.
    while (frames_ < target_ && fault_.empty()) {
        // Settings changed while nothing runs take effect at the next Start.
        while (Chance(0.3) && fault_.empty())
            Act();
        StartSomething();
    }
    // The hook captures this object, so it must not outlive the run.
    tsxhost::SetRefreshHook(nullptr);
}

void ScriptedUser::StartSomething()
{
    const uint64_t before = frames_;
    Click(Chance(0.8) ? static_cast<QAbstractButton*>(form_->Start) : form_->Rec);
    // A press counts as a run only if frames went by before the click returned.
    coverage_.runs += frames_ > before ? 1 : 0;
    Check("a run that ended");
}

void ScriptedUser::BetweenFrames()
{
    ++frames_;
    // From the target frame on, each frame presses Stop instead of acting, so a loop still running
    // beneath a nested one gets its own press. With a target of 100, frame 100 is the first to do
    // so.
    if (frames_ >= target_ || !fault_.empty()) {
        Click(form_->ToolButton9); // Stop
        return;
    }
    if (Chance(0.25))
        Act();
}

// A pool whose first particle or length changed while its loop kept
// running was rebuilt in flight.
std::pair<const void*, std::size_t> ScriptedUser::PoolIdentity()
{
    if (ParticleList == nullptr || ParticleList->empty())
        return {nullptr, 0};
    return {(*ParticleList)[0], ParticleList->size()};
}

void ScriptedUser::Act()
{
    ++actions_;
    // Taken before the action, because the action may replace the pool or run a whole nested loop
    // before it returns.
    const bool wasRunning = Running;
    const auto pool = PoolIdentity();
    // One draw from 0 to 99 picks the action, and each bound is the running sum of the shares: 47
    // fails the tests for 30 and 45 and passes the one for 53, so it chooses a family. The last
    // branch keeps the remaining 16 in 100.
    const std::size_t pick = Uniform(100);
    const char* action = nullptr;
    if (pick < 30) {
        TurnKnob();
        action = "turning a knob";
    } else if (pick < 45) {
        TypeIntoEdit();
        action = "typing into a knob edit";
    } else if (pick < 53) {
        ChooseFamily();
        action = "choosing a family";
    } else if (pick < 61) {
        form_->MaxCountKnob->setPosition(PositionFor(form_->MaxCountKnob));
        action = "turning the count knob";
    } else if (pick < 65) {
        Click(form_->Color);
        action = "toggling Color";
    } else if (pick < 69) {
        Click(form_->AutoCount);
        action = "toggling AutoCount";
    } else if (pick < 73) {
        Click(Chance(0.5) ? form_->HideForces : form_->ShowForces);
        action = "hiding or showing the forces";
    } else if (pick < 78) {
        ClickRunButton();
        action = "pressing Start, Stop or Record";
    } else if (pick < 84) {
        UseMaterials();
        action = "getting or setting a material";
    } else {
        MoveThings();
        action = "moving the emitter or a proxy";
    }
    // Running must hold on both sides of the action, so a pool built by a Start from rest is not
    // counted as a rebuild.
    coverage_.rebuilds += wasRunning && Running && PoolIdentity() != pool ? 1 : 0;
    Check(action);
}

// A recording runs inside the click that starts it; the keys it wrote are
// the baseline afterwards.
void ScriptedUser::Click(QAbstractButton* button)
{
    // Read before the click, which may change the checked state; pressing Record while it is
    // checked starts nothing new.
    const bool startsRecording = button == form_->Rec && !form_->Rec->isChecked();
    // Raised before the click because the frames and checks of the recording happen inside it, and
    // Check must already know that keys may appear.
    recordings_ += startsRecording ? 1 : 0;
    coverage_.recordings += startsRecording ? 1 : 0;
    button->click();
    if (startsRecording) {
        --recordings_;
        // Only the outermost recording sets the baseline; an inner one returns while another may
        // still be writing keys.
        if (recordings_ == 0)
            keys_ = tsxhost::KeyCount();
    }
}

void ScriptedUser::ClickRunButton()
{
    QAbstractButton* buttons[] = {form_->Start, form_->ToolButton9, form_->Rec};
    Click(buttons[Uniform(3)]);
}

// The pool's size follows these knobs; most users keep them modest.
int32_t ScriptedUser::PositionFor(const TKnob* knob)
{
    const int64_t low = knob->Min();
    // Widened to 64 bits before subtracting, since the width of a full 32-bit range does not fit
    // in int32_t.
    const int64_t span = int64_t{knob->Max()} - low + 1;
    if (!IsPoolSizeKnob(form_, knob))
        return static_cast<int32_t>(low + static_cast<int64_t>(Uniform(static_cast<std::size_t>(span))));
    // The exponent is uniform, so small offsets are as likely as large ones on a log scale. For a
    // range of 0 to 999 the span is 1000, and about half the draws fall below its square root,
    // 31.6, giving positions of 30 or less. Taking 1 off makes the lowest draw land on the
    // minimum, and the cap guards against rounding in exp and log.
    const double logUniform = std::exp(std::uniform_real_distribution<double>(0.0, std::log(double(span)))(random_));
    return static_cast<int32_t>(std::min<int64_t>(low + static_cast<int64_t>(logUniform) - 1, knob->Max()));
}

void ScriptedUser::TurnKnob()
{
    // Collected anew each time, because earlier actions can change which knobs are enabled.
    std::vector<TKnob*> enabled;
    std::copy_if(knobs_.begin(), knobs_.end(), std::back_inserter(enabled), [](TKnob* k) { return k->isEnabled(); });
    TKnob* knob = enabled[Uniform(enabled.size())];
    if (Chance(0.2)) {
        for (std::size_t i = 1 + Uniform(5); i > 0; --i)
            Press(knob, Chance(0.5) ? Qt::Key_Up : Qt::Key_Down, QString());
        return;
    }
    knob->setPosition(PositionFor(knob));
}

QString ScriptedUser::RandomText()
{
    const std::size_t kind = Uniform(10);
    // Half the texts are ordinary numbers of 1 to 6 significant digits; few digits can force an
    // exponent, as 123.4 with one digit becomes "1e+02".
    if (kind < 5)
        return QString::number(std::uniform_real_distribution<double>(-10.0, 200.0)(random_), 'g', 1 + Uniform(6));
    if (kind < 7) {
        // Values beyond the range of a double at both ends, one too large for 32 bits, a negative
        // zero and the non-finite words.
        static const char* const extremes[] = {"1e400", "-1e400", "1e-400", "99999999999", "-0", "0", "nan", "inf"};
        return QString::fromLatin1(extremes[Uniform(8)]);
    }
    static const char alphabet[] = "0123456789.,-+eE xq";
    QString text;
    for (std::size_t i = Uniform(12); i > 0; --i)
        text += QLatin1Char(alphabet[Uniform(sizeof alphabet - 1)]);
    return text;
}

void ScriptedUser::TypeIntoEdit()
{
    std::vector<TKnobEdit*> enabled;
    std::copy_if(edits_.begin(), edits_.end(), std::back_inserter(enabled), [](TKnobEdit* e) { return e->isEnabled(); });
    TKnobEdit* edit = enabled[Uniform(enabled.size())];
    // Selected so that the first typed character replaces the old text; an empty random text
    // leaves it in place and just sends Return.
    edit->selectAll();
    for (const QChar c : RandomText())
        Press(edit, Qt::Key_unknown, QString(c));
    Press(edit, Qt::Key_Return, QStringLiteral("\r"));
}

// As the list does when the user picks an item.
void ScriptedUser::ChooseFamily()
{
    QComboBox* combo = form_->ParticleCombo;
    const int index = static_cast<int>(Uniform(static_cast<std::size_t>(combo->count())));
    combo->setCurrentIndex(index);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand,
    // even when the index is unchanged.
    emit combo->activated(index);
}

void ScriptedUser::UseMaterials()
{
    TMaterialForm* page = MaterialForm;
    if (Chance(0.5)) {
        tsxMaterialSetActive(materials_[Uniform(materials_.size())]);
        QPushButton* gets[] = {page->BitBtn1, page->BitBtn2, page->BitBtn6};
        Click(gets[Uniform(3)]);
    } else {
        QPushButton* sets[] = {page->BitBtn3, page->BitBtn4, page->BitBtn5};
        Click(sets[Uniform(3)]);
    }
}

TVec3f ScriptedUser::RandomPoint(float span)
{
    std::uniform_real_distribution<float> coordinate(-span, span);
    // Braces fix the evaluation order from left to right; as arguments in parentheses the three
    // draws could come in another order and the seed would not repeat across compilers.
    return TVec3f{coordinate(random_), coordinate(random_), coordinate(random_)};
}

void ScriptedUser::MoveThings()
{
    const tsxSOBJ things[] = {Emitter, MagnetForce ? MagnetForce->Proxy : 0u,
                              TurbulenceForce ? TurbulenceForce->Proxy : 0u};
    const tsxSOBJ thing = things[Uniform(3)];
    TVec3f location = RandomPoint(3.0f);
    tsxGNodeSetLocation(thing, &location);
    if (thing == Emitter) {
        TVec3f rotation = RandomPoint(3.14159f);
        tsxGNodeSetRotation(thing, &rotation);
    }
}

void ScriptedUser::Fail(const std::string& what, const char* after)
{
    // The first fault is kept, as later ones may merely follow from it.
    if (fault_.empty())
        fault_ = "after " + std::string(after) + " at frame " + std::to_string(frames_) + ": " + what;
}

// The host holds the pool, the emitter, the last metaball group, the two
// proxies and the custom source, nothing more; nothing the engine holds is
// gone; no key appears outside a recording.
void ScriptedUser::Check(const char* after)
{
    std::set<tsxHANDLE> nodes;
    const std::size_t poolLength = ParticleList ? ParticleList->size() : 0;
    for (std::size_t i = 0; i < poolLength; ++i) {
        // The cast gives null both for a null entry and for a particle of another class, so both
        // are reported as missing.
        const auto* p = dynamic_cast<const TGNodeParticle*>((*ParticleList)[i]);
        if (p == nullptr)
            return Fail("particle " + std::to_string(i) + " is missing", after);
        // Particle 0 is known to be non-null here, since the first pass would have returned
        // otherwise.
        if (p->Kind != (*ParticleList)[0]->Kind)
            return Fail("particle " + std::to_string(i) + " is of another family than the pool", after);
        if (p->Node == 0 && TakesSize(p->Kind)) {
            ++coverage_.objectless; // the host makes no cube or sphere of size 0
            continue;
        }
        if (p->Node == 0 || !tsxhost::IsLive(p->Node))
            return Fail("particle " + std::to_string(i) + " has no live object", after);
        const auto* ball = dynamic_cast<const TMetaballParticle*>(p);
        // A metaball must belong to the current group, so one left in an earlier group fails even
        // if it is live.
        const bool rightKind = ball ? tsxhost::KindOf(p->Node) == tsxhost::Kind::MetaballPrimitive &&
                                          tsxhost::GroupOf(p->Node) == MetaballGroup
                                    : tsxhost::KindOf(p->Node) == tsxhost::Kind::Polyhedron && tsxhost::InScene(p->Node);
        if (!rightKind || (ball != nullptr) != IsFamily(p->Kind, ParticleFamily::Metaballs))
            return Fail("particle " + std::to_string(i) + " has an object of another family", after);
        if (!nodes.insert(p->Node).second)
            return Fail("particle " + std::to_string(i) + " shares its object", after);
    }
    if (!tsxhost::IsLive(customSource_))
        return Fail("the object Custom copies was deleted", after);
    // Six particles with objects, the source, the emitter, a metaball group and two proxies make 6
    // + 1 + 4 = 11; handles that are 0 add nothing.
    std::size_t expected = nodes.size() + 1; // the custom source
    for (tsxHANDLE h : {Emitter, MetaballGroup, MagnetForce->Proxy, TurbulenceForce->Proxy}) {
        if (h != 0 && !tsxhost::IsLive(h))
            return Fail("the engine holds a deleted object", after);
        expected += h != 0 ? 1 : 0;
    }
    if (tsxhost::ObjectCount() != expected)
        return Fail("the host has " + std::to_string(tsxhost::ObjectCount()) + " objects, the engine accounts for " +
                        std::to_string(expected),
                    after);
    // Checked only while running, because a count changed at rest reaches the pool at the next
    // Start. A negative count stands for an empty pool.
    if (Running && poolLength != static_cast<std::size_t>(std::max(Settings.MaxCount, 0)))
        return Fail("a running pool of " + std::to_string(poolLength) + " for a count of " +
                        std::to_string(Settings.MaxCount),
                    after);
    TallyPool(poolLength);
    if (recordings_ == 0) {
        const std::size_t keys = tsxhost::KeyCount();
        if (keys > keys_)
            return Fail(std::to_string(keys - keys_) + " keys written outside a recording", after);
        keys_ = keys; // freeing particles takes their keys along
    }
    coverage_.mostKeys = std::max(coverage_.mostKeys, tsxhost::KeyCount());
}

void ScriptedUser::TallyPool(std::size_t length)
{
    // One particle speaks for the pool, since Check has already found them all to be of one
    // family.
    if (length > 0)
        coverage_.families.insert((*ParticleList)[0]->Kind);
    coverage_.largestPool = std::max(coverage_.largestPool, length);
}
