// Scenarios: faults are reported with the file, the line and the key; the
// settings keep the order they are written in; things move evenly between
// their keys; the built-in scenarios read.
#include "ScenarioFile.h"

#include <gtest/gtest.h>

namespace {

using namespace edhost;

// One broken scenario text and the beginning of the message it must give.
struct Fault {
    const char* what;
    const char* text;
    const char* message;
};

TEST(HeadlessScenario, FaultsNameTheFileTheLineAndTheKey)
{
    // Where a key is repeated, be it a name or a frame, the second one is blamed, so the line
    // given is that of the repetition.
    const Fault faults[] = {
        {"syntax", "{\n  \"objects\": [\n    {\"shape\": \"cube\",}\n  ]\n}\n",
         "s.json:3: objects[0].shape: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"a key given twice", "{\n  \"frames\": 3,\n  \"frames\": 4\n}\n", "s.json:3: frames: the key 'frames' is given twice"},
        {"an unknown key", "{\n  \"emiter\": {}\n}\n", "s.json:2: emiter: unknown key (known here: description,"},
        {"a wrong type deep down",
         "{\"materials\": {\n \"B\": {\"shaders\": {\"color\": {\"name\": \"x\",\n  \"params\": [{\"name\": \"c\", \"float\": \"no\"}]}}}}}",
         "s.json:3: materials.B.shaders.color.params[0].float: expected a number"},
        {"a value out of its range", "{\n  \"frames\": 0\n}\n", "s.json:2: frames: expected a whole number from 1 to 1000000"},
        {"two keys at one frame",
         "{\"emitter\": {\"keys\": [\n {\"frame\": 5, \"location\": [0, 0, 0]},\n {\"frame\": 5, \"location\": [1, 0, 0]}]}}",
         "s.json:3: emitter.keys[1].frame: two keys at frame 5"},
        {"a shape's size it cannot have", "{\"objects\": [\n {\"shape\": \"sphere\", \"size\": 2}]}",
         "s.json:2: objects[0].size: only a plane or a cube has a \"size\""},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        std::string error;
        EXPECT_FALSE(ParseScenario(fault.text, "s.json", "", error));
        EXPECT_EQ(error.rfind(fault.message, 0), 0u) << error;
    }
}

// The settings are read back by index, which fails if they are sorted by name or regrouped by
// type. Each value is checked through the member for its type: flag, number or text.
TEST(HeadlessScenario, SettingsKeepTheirOrderAndThingsMoveEvenlyBetweenKeys)
{
    std::string error;
    const std::optional<Scenario> scenario = ParseScenario(R"json({
        "settings": {"AutoCount": false, "MaxCountKnob": 500, "ParticleCombo": "Spheres"},
        "magnet": {"location": [0, 0, 1], "keys": [{"frame": 10, "location": [10, 0, 1]}]},
        "turbulence": {"keys": [{"frame": 4, "rotation": [0, 0, 90]}]}
    })json", "s.json", "", error);
    ASSERT_TRUE(scenario) << error;
    ASSERT_EQ(scenario->settings.size(), 3u);
    EXPECT_EQ(scenario->settings[0].control, "AutoCount"); // before the count it frees
    EXPECT_EQ(scenario->settings[0].value.flag, false);
    EXPECT_EQ(scenario->settings[1].value.number, 500);
    EXPECT_EQ(scenario->settings[2].value.text, "Spheres");

    const PlacementTrack& magnet = scenario->magnet;
    // The location beside the keys acts as the start at frame 0. From x = 0 there to x = 10 at
    // frame 10, frame 5 lies halfway, at 5.
    EXPECT_FLOAT_EQ(magnet.LocationAt(0)->x, 0);
    EXPECT_FLOAT_EQ(magnet.LocationAt(5)->x, 5);
    EXPECT_FLOAT_EQ(magnet.LocationAt(25)->x, 10); // stays after its last key
    // No rotation is given for the magnet, so the answer is empty rather than zero degrees; the
    // caller can tell "leave it" from "turn it to 0".
    EXPECT_FALSE(magnet.RotationDegreesAt(5));
    // Turbulence has no starting rotation to move from, so frame 3 yields nothing and frame 4 the
    // full 90 degrees.
    EXPECT_FALSE(scenario->turbulence.RotationDegreesAt(3)); // stays put before its first key
    EXPECT_FLOAT_EQ(scenario->turbulence.RotationDegreesAt(4)->z, 90);
}

TEST(HeadlessScenario, BuiltInScenariosRead)
{
    // The names come from the program's own list, so a newly added built-in scenario is tested
    // without a change here.
    for (const std::string& name : BuiltinScenarioNames()) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(LoadScenario(name, error)) << error;
    }
    std::string error;
    // A misspelt name must fail and list the valid choices; the full text is compared, so adding a
    // built-in scenario changes this expectation.
    EXPECT_FALSE(LoadScenario("fontain", error));
    EXPECT_EQ(error, "no scenario named 'fontain' (built in: fountain, plain; or give a FILE.json)");
}

} // namespace
