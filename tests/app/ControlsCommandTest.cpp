// `controls`: the list of the tool window's controls, read from the live
// window — a row of each kind checked field by field, the controls the
// window never shows (and the run buttons) left out, one page alone, and
// docs/controls.md as the command writes it.
#include "HeadlessTestSupport.h"

#include <QFile>

#include <map>

namespace {

using Json = nlohmann::json;

// Runs the command once and indexes its JSON rows by control name, so the tests can look a row up
// directly. The checks here are EXPECT because ASSERT cannot be used in a function that returns a
// value; a failed run therefore goes on to the parse, which throws if the output is not JSON. When
// a name comes twice, emplace keeps the first row and the check reports the second.
std::map<std::string, Json> ListedControls()
{
    const HostRun run = RunHost({QStringLiteral("controls"), QStringLiteral("--json")});
    EXPECT_EQ(run.code, 0) << run.err;
    std::map<std::string, Json> byName;
    for (const Json& control : Json::parse(run.out))
        EXPECT_TRUE(byName.emplace(control["name"].get<std::string>(), control).second) << control["name"];
    return byName;
}

TEST(ControlsCommand, ListsEachControlWithItsPageLabelKindRangeStepAndDefault)
{
    const std::map<std::string, Json> listed = ListedControls();
    const char* const by = "\u25B8";
    // The Json fields let one table hold numbers, strings and nothing at all: nullptr means the
    // control's row has no such value. Defaults are compared as strings, so "1" would not match
    // the number 1.
    const struct Row {
        const char* name;
        std::string page, label, kind;
        Json min, max, step, byDefault, editBox;
        bool enabled;
    } rows[] = {
        {"RateKnob", "Flow", "Density", "knob", 0, 10, 0.001, "1", "KnobEdit10", true},
        {"FineFocusKnob", "Emission", std::string("Focus ") + by + " Fine", "knob", 0, 0.01, 1e-05, "0.005", nullptr,
         true},
        // Disabled while Auto is on; the count follows life span × rate.
        {"MaxCountKnob", "Flow", "Count", "knob", 0, 10000, 1, "60", "MaxCountKnobEdit", false},
        {"LifeSpanGroup/Knob2", "Flow", std::string("Life Span ") + by + " Jitter", "knob", 0, 20, 1, "0", nullptr,
         true},
        {"GravDirKnob", "Forces", std::string("Gravity ") + by + " Up/Down", "knob", 0, 0.01, 0.01, "0", nullptr, true},
        {"TurbSpanKnob", "Effectors", std::string("Turbulence ") + by + " Radius", "knob", 0, 10, 0.001, "0.3",
         "KnobEdit3", true},
        {"RotateYKnob", "Properties", std::string("Rotation ") + by + " Y", "knob", 0, 10, 0.001, "0", nullptr, true},
        {"RedTrack0", "Color", "Starting Color", "track bar", 0, 255, 1, "175", nullptr, true},
        {"AutoCount", "Flow", std::string("Count ") + by + " Auto", "check box", nullptr, nullptr, nullptr, "on",
         nullptr, true},
        {"Color", "Simple Particles", "Color", "check button", nullptr, nullptr, nullptr, "on", nullptr, true},
        {"ParticleCombo", "Emission", "tool bar", "list", nullptr, nullptr, nullptr, "Cubes", nullptr, true},
        {"BitBtn6", "Material", std::string("Material C ") + by + " Get", "button", nullptr, nullptr, nullptr,
         nullptr, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the lookup, since at() throws on a name that is not there. A missing
        // control ends the whole test, and the rows after it go unchecked.
        ASSERT_EQ(listed.count(row.name), 1u);
        const Json& c = listed.at(row.name);
        EXPECT_EQ(c["page"], row.page);
        EXPECT_EQ(c["label"], row.label);
        EXPECT_EQ(c["kind"], row.kind);
        // A missing key reads as null and so equals a nullptr in the table. For BitBtn6, a button,
        // min, max, step, default and editBox must all come out null. Numbers compare by value, so
        // 0 in the table also matches 0.0 in the output.
        EXPECT_EQ(c.value("min", Json()), row.min);
        EXPECT_EQ(c.value("max", Json()), row.max);
        EXPECT_EQ(c.value("step", Json()), row.step);
        EXPECT_EQ(c.value("default", Json()), row.byDefault);
        EXPECT_EQ(c.value("editBox", Json()), row.editBox);
        EXPECT_EQ(c["enabled"], row.enabled);
        EXPECT_FALSE(c["drives"].get<std::string>().empty());
    }
    // Arrays compare element by element, so the order of the items counts as well as their names.
    EXPECT_EQ(listed.at("ParticleCombo")["items"],
              Json({"Metaballs...", "Planes", "Pyramids", "Cubes", "Spheres", "Custom..."}));
    // The run buttons are pressed by the command itself; the rest the
    // window never shows; an edit box goes with its knob.
    for (const char* absent : {"Start", "ToolButton9", "Rec", "Knob4", "Knob5", "CheckBox1", "SpeedButton1", "Edit1",
                               "TrackBar9", "T1", "KnobEdit10", "Knob2", "Knob3"})
        EXPECT_EQ(listed.count(absent), 0u) << absent;
}

TEST(ControlsCommand, ListsOnePageAloneAndRefusesAPageThereIsNot)
{
    // Asked for in lower case, while the heading expected below is "Flow": the page is found
    // whatever the case of this word.
    const HostRun flow = RunHost({QStringLiteral("controls"), QStringLiteral("flow")});
    EXPECT_EQ(flow.code, 0) << flow.err;
    const std::vector<std::string> lines = Lines(flow.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Flow");
    // rfind with position 0 matches only at the start of the line. Each line after the heading
    // must be indented by two spaces, so the unindented heading of another page would fail here.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("  ", 0), 0u) << lines[i]; // no second page
    EXPECT_NE(flow.out.find("0 to 10, step 0.001"), std::string::npos) << flow.out;

    const HostRun none = RunHost({QStringLiteral("controls"), QStringLiteral("Wind")});
    EXPECT_EQ(none.code, 2);
    // Only the start of the message is compared: the first three pages are fixed in this order,
    // and the rest of the list is left open.
    EXPECT_EQ(none.err.rfind("controls: no page 'Wind' in the tool window (its pages: 'Simple Particles', "
                             "'Emission', 'Flow', ",
                             0),
              0u)
        << none.err;
    const HostRun both = RunHost({QStringLiteral("controls"), QStringLiteral("--json"), QStringLiteral("--markdown")});
    EXPECT_EQ(both.code, 2);
    EXPECT_EQ(Lines(both.err).front(), "controls: --json and --markdown do not go together");
}

TEST(ControlsCommand, TheCommittedListIsWhatTheCommandWrites)
{
    const HostRun run = RunHost({QStringLiteral("controls"), QStringLiteral("--markdown")});
    ASSERT_EQ(run.code, 0) << run.err;
    // The macro has to be a string literal, because it is joined to the path at compile time.
    QFile committed(QStringLiteral(EMBERDRIFT_SOURCE_DIR "/docs/controls.md"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << "docs/controls.md is missing";
    // The whole text is compared and the file is opened without text translation, so a difference
    // in spacing or line endings fails too.
    EXPECT_EQ(committed.readAll().toStdString(), run.out)
        << "docs/controls.md is out of date: ./emberdrift controls --markdown > docs/controls.md";
}

} // namespace
