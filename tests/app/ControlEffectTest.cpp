// What the list of the controls says each control drives, checked by
// turning it: for every control the live window lists, a short run with
// the control turned against the same run without, in a scene where every
// force is on and the three materials differ. A control whose effect shows
// everywhere changes the recording; one that shows only in the preview
// changes the preview's picture and leaves the recording as it was; one
// that drives nothing changes neither.
#include "ControlRoles.h"
#include "HeadlessTestSupport.h"

#include <QDir>

#include <map>
#include <set>

namespace {

using edhost::EffectShows;

constexpr char Scene[] = R"json({
  "objects": [{"name": "Rock", "shape": "cube", "size": 0.6, "location": [1.2, 0, 0.6], "select": true}],
  "materials": {
    "A": {"color": [220, 60, 40, 255]},
    "B": {"color": [40, 60, 220, 255]},
    "C": {"color": [40, 200, 60, 255]}
  },
  "settings": {"FocusKnob": 0.6, "RateKnob": 2, "LifeSpanKnob": 8, "PowerKnob": 0.08, "GravityKnob": 0.2,
               "VortexKnob": 0.2, "MagnetKnob": 0.02, "TurbKnob": 0.1, "TurbSpanKnob": 3},
  "magnet": {"location": [0, 2, 2]},
  "turbulence": {"location": [0, 0, 1.5]},
  "camera": {"target": [0, 0, 1], "distance": 7, "yaw": -60, "pitch": 25, "width": 320, "height": 240}
}
)json";

constexpr int Frames = 30;

struct Turn {
    const char* control;
    const char* value;               // --set CONTROL=VALUE; null: a click
    std::vector<std::string> before = {}; // settings both runs make first
    std::vector<std::string> after = {};  // settings both make after it, or "click NAME"
    int clickFrame = 0;
    const char* scenePatch = ""; // a JSON merge patch of the scene for both runs
};

const char* const Click = nullptr;

// One row per control of the window.
const std::vector<Turn> Turns = {
    {"Color", "off"},
    {"ComboBox1", "Default Emitter"},
    {"ParticleCombo", "Spheres"},
    {"FocusKnob", "0.9"},
    {"FineFocusKnob", "0.001"},
    {"PowerKnob", "0.2"},
    {"VelocityGroup/Knob3", "7"},
    {"RateKnob", "4"},
    {"Knob1", "7"},
    {"LifeSpanKnob", "12"},
    {"LifeSpanGroup/Knob2", "7"},
    {"MaxCountKnob", "5", {"AutoCount=off"}},
    {"AutoCount", "off", {}, {"RateKnob=4"}},
    {"GravityKnob", "0.5"},
    {"GravDirKnob", "0.01"},
    {"VortexKnob", "0.5"},
    {"VortexJitterKnob", "2"},
    {"HideForces", Click},
    {"ShowForces", Click, {"MagnetKnob=0", "TurbKnob=0"}},
    {"Shatter", Click, {}, {}, 2},
    {"MagnetKnob", "0.1"},
    {"MagPolarityKnob", "0.01"},
    {"TurbKnob", "0.3"},
    {"TurbSpanKnob", "1"},
    {"MassKnob", "50"},
    {"GroupBox4/Knob2", "7"},
    {"SizeKnob", "0.5"},
    {"GroupBox12/Knob3", "7"},
    {"RotateXKnob", "0.2"},
    {"RotateYKnob", "0.2"},
    {"RotateZKnob", "0.2"},
    {"RotationJitterKnob", "1", {"RotateXKnob=0.2"}},
    {"RedTrack0", "20"},
    {"GreenTrack0", "200"},
    {"BlueTrack0", "200"},
    {"AlphaTrack0", "20"},
    {"RedTrack1", "200"},
    {"GreenTrack1", "200"},
    {"BlueTrack1", "200"},
    {"AlphaTrack1", "255"},
    // Get takes the active material, the host's grey default, into its
    // slot. A recording keys only B and C, so A shows without them.
    {"BitBtn1", Click, {}, {}, 0, R"({"materials": {"B": null, "C": null}})"},
    {"BitBtn2", Click},
    {"BitBtn6", Click},
    // Set makes a slot's material the active one, which a Get then takes.
    {"BitBtn3", Click, {}, {"click BitBtn2"}},
    {"BitBtn4", Click, {}, {"click BitBtn6"}},
    {"BitBtn5", Click, {}, {"click BitBtn2"}},
};

class EffectRuns {
public:
    EffectRuns() { scene_ = nlohmann::ordered_json::parse(Scene); }

    // The recording's bytes, or the preview's last picture, of the scene
    // with `turned` (or without it).
    std::string Output(const Turn& turn, bool turned, bool preview)
    {
        const QString name = QStringLiteral("%1-%2-%3").arg(runs_++).arg(turned).arg(preview);
        nlohmann::ordered_json scene = scene_;
        if (turn.scenePatch[0] != '\0')
            scene.merge_patch(nlohmann::ordered_json::parse(turn.scenePatch));
        nlohmann::ordered_json clicks = nlohmann::ordered_json::array();
        QStringList args = {preview ? QStringLiteral("preview") : QStringLiteral("record"), QStringLiteral("--quiet"),
                            QStringLiteral("--frames"), QString::number(preview ? Frames + 1 : Frames)};
        const auto set = [&args](const std::string& setting) {
            args << QStringLiteral("--set") << QString::fromStdString(setting);
        };
        for (const std::string& setting : turn.before)
            set(setting);
        if (turned && turn.value != nullptr)
            set(std::string(turn.control) + "=" + turn.value);
        if (turned && turn.value == nullptr)
            clicks.push_back(turn.control);
        for (const std::string& step : turn.after) {
            if (step.rfind("click ", 0) == 0)
                clicks.push_back(step.substr(6));
            else
                set(step);
        }
        if (!clicks.empty())
            scene["actions"] = {{{"frame", turn.clickFrame}, {"click", clicks}}};
        // The runs without a control turned are mostly the same run.
        const std::string key = scene.dump() + args.join(QLatin1Char(' ')).toStdString();
        if (const auto done = outputs_.find(key); done != outputs_.end())
            return done->second;
        const std::string scenario =
            WriteText(dir_, (name + QStringLiteral(".json")).toLatin1().constData(), scene.dump(2));
        args << QStringLiteral("--scenario") << QString::fromStdString(scenario);
        const QString out = dir_.filePath(name + (preview ? QString() : QStringLiteral(".glb")));
        args << (preview ? QStringLiteral("--png") : QStringLiteral("-o")) << out;
        if (preview)
            args << QStringLiteral("--every") << QString::number(Frames);
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.code, 0) << run.err;
        QFile file(preview ? out + QStringLiteral("/frame-%1.png").arg(Frames, 4, 10, QLatin1Char('0')) : out);
        file.open(QIODevice::ReadOnly);
        return outputs_[key] = file.readAll().toStdString();
    }

private:
    QTemporaryDir dir_;
    nlohmann::ordered_json scene_;
    std::map<std::string, std::string> outputs_;
    int runs_ = 0;
};

TEST(ControlEffects, EveryControlDrivesWhatTheListSaysWhereItSays)
{
    const HostRun listed = RunHost({QStringLiteral("controls"), QStringLiteral("--json")});
    ASSERT_EQ(listed.code, 0) << listed.err;
    std::map<std::string, std::string> shows; // name → where the list says its effect shows
    for (const nlohmann::json& control : nlohmann::json::parse(listed.out))
        shows[control["name"].get<std::string>()] = control["shows"].get<std::string>();

    std::set<std::string> turned;
    for (const Turn& turn : Turns)
        turned.insert(turn.control);
    std::set<std::string> inWindow;
    for (const auto& [name, where] : shows)
        inWindow.insert(name);
    ASSERT_EQ(turned, inWindow) << "a control of the window without a row here, or a row for none";

    EffectRuns runs;
    for (const Turn& turn : Turns) {
        SCOPED_TRACE(std::string(turn.control) + (turn.value ? std::string("=") + turn.value : " clicked"));
        const std::string& where = shows[turn.control];
        const bool clickOfItsOwnPreview = turn.value == nullptr && where == "preview";
        if (!clickOfItsOwnPreview) {
            const bool recordingChanges = runs.Output(turn, true, false) != runs.Output(turn, false, false);
            EXPECT_EQ(recordingChanges, where == "everywhere") << "in the recording; the list says " << where;
        }
        if (where != "everywhere") {
            const bool previewChanges = runs.Output(turn, true, true) != runs.Output(turn, false, true);
            EXPECT_EQ(previewChanges, where == "preview") << "in the preview; the list says " << where;
        }
    }
}

// The table's rows are the window's controls: none for a control that is
// gone, none left out (the list would show "(not described yet)").
TEST(ControlEffects, TheTableOfWhatControlsDriveNamesTheWindowsControls)
{
    const HostRun listed = RunHost({QStringLiteral("controls"), QStringLiteral("--json")});
    ASSERT_EQ(listed.code, 0) << listed.err;
    std::set<std::string> inWindow;
    for (const nlohmann::json& control : nlohmann::json::parse(listed.out)) {
        inWindow.insert(control["name"].get<std::string>());
        EXPECT_NE(control["shows"], "unknown") << control["name"];
    }
    std::set<std::string> described;
    for (const edhost::ControlRole& role : edhost::ControlRoles())
        EXPECT_TRUE(described.insert(role.name).second) << role.name << " twice";
    EXPECT_EQ(described, inWindow);
}

} // namespace
