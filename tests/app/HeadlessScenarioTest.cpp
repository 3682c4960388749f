// Scenarios: faults are reported with the file, the line and the key; the
// settings keep the order they are written in; things move evenly between
// their keys; the built-in scenarios read.
#include "ScenarioFile.h"

#include <gtest/gtest.h>

namespace {

using namespace edhost;

// A scenario text that must be refused. The text is a std::string because one case carries a NUL
// byte in its middle, where a plain C string would end; the message is only the beginning of the
// expected error.
struct Fault {
    const char* what;
    std::string text;
    const char* message;
};

TEST(HeadlessScenario, FaultsNameTheFileTheLineAndTheKey)
{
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
        {"text after the value", "{\"frames\": 3}\n{\"frames\": 4}\n",
         "s.json:2: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"a NUL byte after the value", std::string("{\"frames\": 3}\n") + '\0' + "{\"frames\": 4}",
         "s.json:2: a NUL byte, which no JSON text holds"},
        {"a number too large for a double", "{\"camera\": {\n  \"yaw\": 1e400}}",
         "s.json:2: camera.yaw: 1e400 is too large for a number"},
        {"a number too large for a float", "{\"camera\": {\n  \"yaw\": 1e300}}",
         "s.json:2: camera.yaw: expected a number a float holds"},
        {"a place out of range", "{\"objects\": [\n {\"shape\": \"cube\",\n  \"location\": [1e308, 1e308, 1e308]}]}",
         "s.json:3: objects[0].location: expected [x, y, z] with each number from -1000000 to 1000000"},
        {"a key's turn out of range", "{\"emitter\": {\"keys\": [{\"frame\": 9,\n \"rotation\": [0, 2e6, 0]}]}}",
         "s.json:2: emitter.keys[0].rotation: expected [x, y, z] with each number from -1000000 to 1000000"},
        {"a whole number past 64 bits' signed range",
         "{\"materials\": {\"A\": {\"shaders\": {\"reflectance\": {\"name\": \"plain\",\n \"params\": [{\"name\": \"n\", "
         "\"int\": 18446744073709551615}]}}}}}",
         "s.json:2: materials.A.shaders.reflectance.params[0].int: expected a whole number from -2147483648 to 2147483647"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        std::string error;
        EXPECT_FALSE(ParseScenario(fault.text, "s.json", "", error));
        // Finding the message at position 0 means that the error starts with it. What follows may
        // change freely, such as the rest of the list of known keys.
        EXPECT_EQ(error.rfind(fault.message, 0), 0u) << error;
    }
}

// Nesting is counted as the text is read, and its limit has its own
// message, which names the outermost key; the line is that of the bracket
// past the limit.
TEST(HeadlessScenario, NestingBeyondItsLimitIsRefusedWhereItGoesTooDeep)
{
    // The first two texts go 100000 levels deep, far enough that a reader recursing once per level
    // without a limit could run out of stack. The root array has 65 brackets, one past the limit,
    // and having no key it is named by its index, [0].
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"arrays", "{\"settings\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "s.json:2: settings: nested more than 64 levels deep"},
        {"objects", [] {
             // Built in a loop because the repeated piece is several characters long, and the
             // string constructor used for the brackets repeats just one. Every level has the key
             // "a", and the path in the message stops at the outermost one.
             std::string text;
             for (int i = 0; i < 100000; ++i)
                 text += "{\"a\":";
             return text + "1" + std::string(100000, '}');
         }(),
         "s.json:1: a: nested more than 64 levels deep"},
        {"a root array", std::string(65, '[') + std::string(65, ']'), "s.json:1: [0]: nested more than 64 levels deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, "s.json", "", error));
        // Only the first 200 characters are printed on failure, so that an error quoting the huge
        // text cannot flood the log.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error.substr(0, 200);
    }
    // Exactly at the limit the document reads (and then fails as a scenario).
    std::string error;
    // The outer object is one level and the 63 arrays make it 64. The error about the settings'
    // type shows that the nesting check let the text through.
    EXPECT_FALSE(ParseScenario("{\"settings\": " + std::string(63, '[') + std::string(63, ']') + "}", "s.json", "", error));
    EXPECT_EQ(error.rfind("s.json:1: settings: expected an object of control names", 0), 0u) << error;
}

// Lines stay right however the text is laid out: values after the first
// line, on lines of their own, at the end of the text, and for the keys of
// a large object, read in one pass.
TEST(HeadlessScenario, LinesAreCountedAsTheTextIsRead)
{
    std::string many = "{\"settings\": {\n";
    for (int i = 0; i < 20000; ++i)
        many += "  \"Knob" + std::to_string(i) + "\": 1,\n";
    many += "  \"Knob7\": 2\n}}\n";
    std::string error;
    EXPECT_FALSE(ParseScenario(many, "s.json", "", error));
    // Compared whole, unlike the prefix checks above, so anything added to this message has to be
    // added here too.
    EXPECT_EQ(error, "s.json:20002: settings.Knob7: the key 'Knob7' is given twice");

    // Key, colon and value stand on separate lines, to tell apart the positions that could be
    // reported.
    const std::optional<Scenario> scenario = ParseScenario(
        "{\n\"settings\":\n{\n\"RateKnob\"\n:\n4\n,\n\"SizeKnob\": 0.5}, \"actions\": [{\"frame\": 2,\n\n\"click\": "
        "\"HideForces\"}]\n}",
        "s.json", "", error);
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(scenario->settings[0].origin, "s.json:6: settings.RateKnob");
    EXPECT_EQ(scenario->settings[1].origin, "s.json:8: settings.SizeKnob");
    EXPECT_EQ(scenario->actions[0].clicks[0].second, "s.json:10: actions[0].click");
}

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
    // A value is read from the member that matches its JSON type: false from the flag, 500 from
    // the number and "Spheres" from the text.
    EXPECT_EQ(scenario->settings[0].value.flag, false);
    EXPECT_EQ(scenario->settings[1].value.number, 500);
    EXPECT_EQ(scenario->settings[2].value.text, "Spheres");

    // The magnet's own location acts as its place at frame 0, so x runs from 0 to 10 over ten
    // frames and is 5 halfway.
    const PlacementTrack& magnet = scenario->magnet;
    EXPECT_FLOAT_EQ(magnet.LocationAt(0)->x, 0);
    EXPECT_FLOAT_EQ(magnet.LocationAt(5)->x, 5);
    EXPECT_FLOAT_EQ(magnet.LocationAt(25)->x, 10); // stays after its last key
    // No rotation is given for the magnet at all, so the track answers with nothing rather than
    // with a zero turn that would look like a real setting.
    EXPECT_FALSE(magnet.RotationDegreesAt(5));
    // The turbulence has no rotation of its own to start from, so there is nothing to glide from:
    // frame 3 has no answer and frame 4 has the full 90 degrees.
    EXPECT_FALSE(scenario->turbulence.RotationDegreesAt(3)); // stays put before its first key
    EXPECT_FLOAT_EQ(scenario->turbulence.RotationDegreesAt(4)->z, 90);
}

TEST(HeadlessScenario, BuiltInScenariosRead)
{
    // The names come from the program's own list, so a scenario added to that list is loaded here
    // without touching the test.
    for (const std::string& name : BuiltinScenarioNames()) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(LoadScenario(name, error)) << error;
    }
    std::string error;
    EXPECT_FALSE(LoadScenario("fontain", error));
    // The message lists the built-in names, so adding or renaming a scenario changes this text.
    EXPECT_EQ(error, "no scenario named 'fontain' (built in: fountain, plain; or give a FILE.json)");
}

} // namespace
