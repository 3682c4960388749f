// ScriptedUser — a user with a fixed seed at the real tool window: between
// the frames of a running preview or recording (the host's refresh hook,
// which the loops call once per frame) it turns knobs, types into their edit
// boxes, switches the family, toggles Color and AutoCount, hides and shows
// the forces, presses Start, Stop and Record, gets and sets materials and
// moves the emitter and the force proxies. After every action it checks that
// the engine and the host agree.
#pragma once

#include "TsxApi43.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class TKnob;
class TKnobEdit;
class TTsxMainForm;

class ScriptedUser {
public:
    ScriptedUser(TTsxMainForm* form, uint32_t seed);

    // Runs previews and recordings until `frames` frames have been shown.
    void Run(uint64_t frames);

    // What the run went through, so a test can tell it covered the ground.
    struct Coverage {
        uint64_t runs = 0;           // Start and Record presses that ran a loop
        uint64_t recordings = 0;
        uint64_t rebuilds = 0;       // pools changed while particles flew
        std::set<int32_t> families;  // of the pools built
        std::size_t largestPool = 0;
        std::size_t mostKeys = 0;
        uint64_t objectless = 0;     // particles found without an object (built at size 0)
    };

    uint64_t Frames() const { return frames_; }
    uint64_t Actions() const { return actions_; }
    const Coverage& Covered() const { return coverage_; }
    // The first disagreement found, empty while there is none.
    const std::string& Fault() const { return fault_; }

private:
    void BetweenFrames();
    void Act();
    void StartSomething();

    void TurnKnob();
    void TypeIntoEdit();
    void ChooseFamily();
    void Click(QAbstractButton* button);
    void ClickRunButton();
    void UseMaterials();
    void MoveThings();

    int32_t PositionFor(const TKnob* knob);
    QString RandomText();
    TVec3f RandomPoint(float span);

    void Check(const char* after);
    void TallyPool(std::size_t length);
    static std::pair<const void*, std::size_t> PoolIdentity();
    void Fail(const std::string& what, const char* after);

    std::size_t Uniform(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    TTsxMainForm* form_;
    std::mt19937 random_;
    std::vector<TKnob*> knobs_;
    std::vector<TKnobEdit*> edits_;
    std::vector<tsxMATERIAL> materials_; // what the user picks in the host's material editor
    tsxPOLYHEDRON customSource_ = 0;

    uint64_t target_ = 0;
    uint64_t frames_ = 0;
    uint64_t actions_ = 0;
    int recordings_ = 0;       // recordings on the stack right now
    std::size_t keys_ = 0;     // the key count when no recording runs
    std::string fault_;
    Coverage coverage_;
};
