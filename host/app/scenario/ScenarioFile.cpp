/*
 * Turns a scenario's JSON text, built in or read from a file, into a Scenario. LoadScenario picks
 * the source and hands the text to ParseScenario, which parses it into a document that knows its
 * line numbers and lets ScenarioReader walk it from the root down. Inside the reader a fault is
 * thrown from wherever it is found, and ParseScenario turns it into an error string and an empty
 * result, so no half-read scenario gets out. Tracks and actions leave here sorted by frame, which
 * the binary searches made during the run depend on.
 */
#include "ScenarioFile.h"

#include "JsonChecker.h"
#include "LocatedJson.h"
#include "ScenarioShaders.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unordered_set>

namespace edhost {

namespace {

using Json = nlohmann::ordered_json;

// Reads one document, with a method for each kind of value. The path passed along beside a value
// is what lets a message name its place, so the two must be extended together when stepping into a
// member or an element. Fail does not return, which is why code after a failed check can take the
// value as good.
class ScenarioReader : public JsonChecker {
public:
    ScenarioReader(const LocatedJson& document, std::string source, std::string folder)
        : JsonChecker(document, std::move(source)), folder_(std::move(folder))
    {
    }

    Scenario Read()
    {
        Scenario scenario;
        scenario.name = source_;
        const Json& root = document_.root;
        const JsonPath at = document_.Root();
        RequireObject(root, at, "the scenario must be a JSON object");
        // Unknown names are refused before any member is read, so a misspelt optional member is
        // reported instead of being silently left at its default. A new member has to be added to
        // this list as well as read below.
        AllowKeys(root, at,
                  {"description", "frames", "baseFrameRate", "objects", "emitter", "magnet", "turbulence", "materials",
                   "settings", "actions", "camera"});
        const auto member = [&](const char* key) { return MemberPath(at, key); };
        // The description is checked to be readable as text, but it is not kept in the scenario.
        if (root.contains("description"))
            Text(root["description"], member("description"));
        if (root.contains("frames"))
            scenario.frames = Integer(root["frames"], member("frames"), 1, 1000000);
        if (root.contains("baseFrameRate"))
            scenario.baseFrameRate = Positive(root["baseFrameRate"], member("baseFrameRate"));
        if (root.contains("objects"))
            scenario.objects = Objects(root["objects"], member("objects"));
        // The three tracks share one format and take no further keys, so one loop fills them
        // through pointers to the scenario's members.
        for (auto [key, track] : {std::pair{"emitter", &scenario.emitter}, std::pair{"magnet", &scenario.magnet},
                                  std::pair{"turbulence", &scenario.turbulence}})
            if (root.contains(key))
                *track = Placed(root[key], member(key), {});
        if (root.contains("materials"))
            scenario.materials = Materials(root["materials"], member("materials"));
        if (root.contains("settings"))
            scenario.settings = Settings(root["settings"], member("settings"));
        if (root.contains("actions"))
            scenario.actions = Actions(root["actions"], member("actions"));
        if (root.contains("camera")) {
            scenario.camera = Camera(root["camera"], member("camera"));
            // Tells an empty camera object from no camera at all; the default values of CameraDef
            // alone could not show the difference.
            scenario.cameraGiven = true;
        }
        return scenario;
    }

private:
    // ---- placement ----

    PlacementKeyDef Key(const Json& value, const JsonPath& path, bool needsFrame) const
    {
        // Reads either an entry of a key list, where the frame is required, or the location and
        // rotation written directly on an object. In the second case Placed has already refused a
        // "frame" member, so the frame stays at its default of 0.
        PlacementKeyDef key;
        if (needsFrame && !value.contains("frame"))
            Fail(path, "a key needs a \"frame\"");
        if (value.contains("frame"))
            key.frame = Integer(value["frame"], MemberPath(path, "frame"), 0, 1000000);
        if (value.contains("location"))
            key.location = Vector(value["location"], MemberPath(path, "location"));
        if (value.contains("rotation"))
            key.rotationDegrees = Vector(value["rotation"], MemberPath(path, "rotation"));
        return key;
    }

    // "location" and "rotation" (the placement at frame 0) and "keys"; the
    // keys that `extra` names belong to the caller.
    PlacementTrack Placed(const Json& value, const JsonPath& path, std::initializer_list<const char*> extra) const
    {
        RequireObject(value, path, "expected an object with \"location\", \"rotation\" or \"keys\"");
        // The list is put together at run time because each caller adds its own keys. A key the
        // caller handles but does not pass in extra would be refused here as unknown.
        std::vector<const char*> allowed = {"location", "rotation", "keys"};
        allowed.insert(allowed.end(), extra.begin(), extra.end());
        // The lambda copies the binding into a capture of its own, since C++17 does not let a
        // lambda capture a structured binding directly.
        for (const auto& [key, v] : value.items())
            if (std::none_of(allowed.begin(), allowed.end(), [&key = key](const char* a) { return key == a; }))
                Fail(MemberPath(path, key, v), "unknown key (known here: " + Joined(allowed) + ")");
        std::vector<PlacementKeyDef> keys;
        if (value.contains("location") || value.contains("rotation"))
            keys.push_back(Key(value, path, false));
        std::unordered_set<int> frames;
        // The direct placement already takes frame 0, so an entry for frame 0 in "keys" is then
        // refused as a second key at that frame.
        if (!keys.empty())
            frames.insert(keys.front().frame);
        if (value.contains("keys")) {
            const Json& list = value["keys"];
            const JsonPath keysPath = MemberPath(path, "keys");
            if (!list.is_array())
                Fail(keysPath, "expected a list of keys");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const JsonPath at = ElementPath(keysPath, i);
                RequireObject(list[i], at, "expected a key: {\"frame\": F, \"location\": [x, y, z]}");
                for (const auto& [key, v] : list[i].items())
                    if (key != "frame" && key != "location" && key != "rotation")
                        Fail(MemberPath(at, key, v), "unknown key (known here: frame, location, rotation)");
                PlacementKeyDef k = Key(list[i], at, true);
                // A key with neither quantity would add a stop to neither list, so it could have
                // no effect on the movement.
                if (!k.location && !k.rotationDegrees)
                    Fail(at, "a key needs a \"location\" or a \"rotation\"");
                // insert reports false when the frame is already there. Keys at 0, 10 and 10 fail
                // on the third. Distinct frames matter later, because the blend between two stops
                // divides by the distance between their frames.
                if (!frames.insert(k.frame).second)
                    Fail(MemberPath(at, "frame"), "two keys at frame " + std::to_string(k.frame));
                keys.push_back(k);
            }
        }
        return PlacementTrack::FromKeys(std::move(keys));
    }

    // ---- objects ----

    std::vector<ObjectDef> Objects(const Json& value, const JsonPath& path) const
    {
        if (!value.is_array())
            Fail(path, "expected a list of objects");
        std::vector<ObjectDef> objects;
        for (std::size_t i = 0; i < value.size(); ++i)
            objects.push_back(Object(value[i], ElementPath(path, i)));
        // Counted after the whole list is read, so a fault inside any single object is reported
        // ahead of this one.
        if (std::count_if(objects.begin(), objects.end(), [](const ObjectDef& o) { return o.select; }) > 1)
            Fail(path, "more than one object has \"select\": true; the host selects one");
        return objects;
    }

    // Reads one object of the scene. Placed comes first because it also refuses unknown keys, and
    // the shape must be settled before ReadShapeSize, which judges "size" and "radius" by it.
    ObjectDef Object(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected an object: {\"shape\": \"cube\", ...} or {\"import\": \"FILE\", ...}");
        ObjectDef object;
        object.origin = Where(path);
        object.placement = Placed(value, path, {"name", "shape", "import", "size", "radius", "color", "select"});
        if (value.contains("name"))
            object.name = Text(value["name"], MemberPath(path, "name"));
        // The two tests are equal when both members are present and when both are missing, so one
        // comparison refuses either case.
        if (value.contains("shape") == value.contains("import"))
            Fail(path, "give either \"shape\" (plane, cube, sphere) or \"import\" (an OBJ or glTF file)");
        if (value.contains("import")) {
            object.shape = ObjectDef::Shape::Import;
            const std::filesystem::path file = Text(value["import"], MemberPath(path, "import"));
            // A relative path is taken from the scenario's folder, not from the working directory:
            // "mesh/a.obj" in a scenario under "scenes" becomes "scenes/mesh/a.obj". With no
            // folder, as for a built-in scenario, the path stays as written.
            object.importPath = file.is_absolute() || folder_.empty()
                                    ? file.string()
                                    : (std::filesystem::path(folder_) / file).string();
        } else {
            object.shape = ShapeNamed(value["shape"], MemberPath(path, "shape"));
        }
        ReadShapeSize(value, path, object);
        if (value.contains("color"))
            object.color = ByteColor(value["color"], MemberPath(path, "color"));
        if (value.contains("select"))
            object.select = Flag(value["select"], MemberPath(path, "select"));
        return object;
    }

    ObjectDef::Shape ShapeNamed(const Json& value, const JsonPath& path) const
    {
        const std::string name = Text(value, path);
        if (name == "plane")
            return ObjectDef::Shape::Plane;
        if (name == "cube")
            return ObjectDef::Shape::Cube;
        if (name == "sphere")
            return ObjectDef::Shape::Sphere;
        // No return follows, since Fail leaves by throwing.
        Fail(path, "unknown shape '" + name + "' (known: plane, cube, sphere)");
    }

    // Checks that the given measures belong to the shape, then stores them. An imported object
    // takes neither measure, and whatever is not given keeps the default from ObjectDef.
    void ReadShapeSize(const Json& value, const JsonPath& path, ObjectDef& object) const
    {
        const bool sized = object.shape == ObjectDef::Shape::Plane || object.shape == ObjectDef::Shape::Cube;
        if (value.contains("size") && !sized)
            Fail(MemberPath(path, "size"), "only a plane or a cube has a \"size\"");
        if (value.contains("radius") && object.shape != ObjectDef::Shape::Sphere)
            Fail(MemberPath(path, "radius"), "only a sphere has a \"radius\"");
        if (value.contains("radius"))
            object.radius = Positive(value["radius"], MemberPath(path, "radius"));
        if (!value.contains("size"))
            return;
        const JsonPath at = MemberPath(path, "size");
        const Json& size = value["size"];
        // One number serves both sized shapes: 2 gives a plane of size 2 or a cube of 2 by 2 by 2.
        // Setting the field the shape does not use is harmless, as the shape tells which one
        // applies.
        if (size.is_number()) {
            object.planeSize = Positive(size, at);
            object.cubeSize = {object.planeSize, object.planeSize, object.planeSize};
            return;
        }
        // A plane has a single measure, so a list is refused here before the cube's reading of it
        // below.
        if (object.shape == ObjectDef::Shape::Plane)
            Fail(at, "expected a positive number");
        if (!size.is_array())
            Fail(at, "expected a positive number or [x, y, z] of positive numbers");
        object.cubeSize = Vector(size, at);
        // Every edge has to be above zero: [2, 0, 1] is refused because of its y.
        if (!(object.cubeSize.x > 0 && object.cubeSize.y > 0 && object.cubeSize.z > 0))
            Fail(at, "expected a positive number or [x, y, z] of positive numbers");
    }

    // ---- materials ----

    std::array<std::optional<MaterialDef>, 3> Materials(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected an object with the slots \"A\", \"B\" and \"C\"");
        AllowKeys(value, path, {"A", "B", "C"});
        std::array<std::optional<MaterialDef>, 3> slots;
        const char* names[] = {"A", "B", "C"};
        // SlotA to SlotC run from 0 to 2 and index both the names and the result, so the enum and
        // the name list must keep the same order. A slot that is not given stays empty, which
        // differs from a slot given as an empty object.
        for (int slot = SlotA; slot <= SlotC; ++slot)
            if (value.contains(names[slot]))
                slots[std::size_t(slot)] = Material(value[names[slot]], MemberPath(path, names[slot]));
        return slots;
    }

    MaterialDef Material(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected a material: {\"color\": [r, g, b, a], \"shaders\": {...}}");
        AllowKeys(value, path, {"color", "shaders"});
        MaterialDef material;
        if (value.contains("color"))
            material.color = ByteColor(value["color"], MemberPath(path, "color"));
        if (!value.contains("shaders"))
            return material;
        const Json& shaders = value["shaders"];
        const JsonPath at = MemberPath(path, "shaders");
        RequireObject(shaders, at, "expected an object of slots: color, reflectance, displacement, transparency");
        AllowKeys(shaders, at, {"color", "reflectance", "displacement", "transparency"});
        const std::pair<const char*, int> slots[] = {{"color", tsxSHADER_COLOR},
                                                     {"reflectance", tsxSHADER_REFLECTANCE},
                                                     {"displacement", tsxSHADER_DISPLACEMENT},
                                                     {"transparency", tsxSHADER_TRANSPARENCY}};
        // Walks the table and not the JSON object, so the shaders come out in the table's order
        // however the scenario lists them.
        for (const auto& [name, slot] : slots)
            if (shaders.contains(name))
                material.shaders.emplace_back(slot,
                                              ReadShader(document_, source_, shaders[name], MemberPath(at, name)));
        return material;
    }

    // ---- settings and actions ----

    ControlSetting Setting(const std::string& control, const Json& value, const JsonPath& path) const
    {
        // The origin is stored with the setting because the control's name and value are not
        // checked against the tool window here; when that fails later, the message can still point
        // at this place.
        ControlSetting setting{control, {}, Where(path)};
        // Only the JSON type decides the kind of value, so true and "true" become a flag and a
        // text. Null, lists and objects are refused.
        if (value.is_boolean())
            setting.value = ControlValue::FromFlag(value.get<bool>());
        else if (value.is_number())
            setting.value = ControlValue::FromNumber(value.get<double>());
        else if (value.is_string())
            setting.value = ControlValue::FromText(value.get<std::string>());
        else
            Fail(path, "expected a number, true or false, or a text");
        return setting;
    }

    std::vector<ControlSetting> Settings(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected an object of control names and values: {\"GravityKnob\": 0.2}");
        std::vector<ControlSetting> settings;
        // ordered_json keeps members in the order they were written, so the settings are later
        // made in that order too.
        for (const auto& [control, v] : value.items())
            settings.push_back(Setting(control, v, MemberPath(path, control, v)));
        return settings;
    }

    std::vector<ActionDef> Actions(const Json& value, const JsonPath& path) const
    {
        if (!value.is_array())
            Fail(path, "expected a list of actions");
        std::vector<ActionDef> actions;
        for (std::size_t i = 0; i < value.size(); ++i)
            actions.push_back(Action(value[i], ElementPath(path, i)));
        // The driver finds a frame's actions by binary search, which needs this order. The sort is
        // stable so that actions at one frame keep the order of the list: frames 5, 2, 5 become 2,
        // then the first 5, then the second.
        std::stable_sort(actions.begin(), actions.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        return actions;
    }

    // Reads one action, which may carry settings, clicks or both. With both, the order of the
    // members in the JSON does not matter, since the driver makes an action's settings before its
    // clicks.
    ActionDef Action(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path,
                      "expected an action: {\"frame\": F, \"set\": {...}} or {\"frame\": F, \"click\": \"NAME\"}");
        AllowKeys(value, path, {"frame", "set", "click"});
        if (!value.contains("frame"))
            Fail(path, "an action needs a \"frame\"");
        if (!value.contains("set") && !value.contains("click"))
            Fail(path, "an action needs \"set\" or \"click\"");
        ActionDef action;
        action.frame = Integer(value["frame"], MemberPath(path, "frame"), 0, 1000000);
        if (value.contains("set"))
            action.settings = Settings(value["set"], MemberPath(path, "set"));
        if (value.contains("click")) {
            const Json& click = value["click"];
            const JsonPath at = MemberPath(path, "click");
            if (click.is_string()) {
                action.clicks.emplace_back(click.get<std::string>(), Where(at));
            } else if (click.is_array()) {
                // Every name in the list gets its own origin, so a message about one of several
                // clicks points at that element. An empty list is accepted and clicks nothing.
                for (std::size_t i = 0; i < click.size(); ++i)
                    action.clicks.emplace_back(Text(click[i], ElementPath(at, i)), Where(ElementPath(at, i)));
            } else {
                Fail(at, "expected a control name or a list of them");
            }
        }
        return action;
    }

    CameraDef Camera(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected a camera: {\"target\": [x, y, z], \"distance\": D, ...}");
        AllowKeys(value, path, {"target", "distance", "yaw", "pitch", "width", "height"});
        CameraDef camera;
        if (value.contains("target"))
            camera.target = Vector(value["target"], MemberPath(path, "target"));
        if (value.contains("distance"))
            camera.distance = Positive(value["distance"], MemberPath(path, "distance"));
        if (value.contains("yaw"))
            camera.yawDegrees = float(Number(value["yaw"], MemberPath(path, "yaw")));
        if (value.contains("pitch")) {
            const double pitch = Number(value["pitch"], MemberPath(path, "pitch"));
            // Tested on the double, before it is narrowed to float. Both ends are allowed: -89 and
            // 89 pass, 89.5 does not.
            if (std::fabs(pitch) > 89)
                Fail(MemberPath(path, "pitch"), "expected degrees from -89 to 89");
            camera.pitchDegrees = float(pitch);
        }
        if (value.contains("width"))
            camera.width = Integer(value["width"], MemberPath(path, "width"), 16, 4096);
        if (value.contains("height"))
            camera.height = Integer(value["height"], MemberPath(path, "height"), 16, 4096);
        return camera;
    }

    // Where relative import paths start; empty when the scenario has no folder.
    std::string folder_;
};

// Returns the file's bytes as they are, or nothing with the reason in error. An empty file is not
// a failure here: it gives an empty text, and judging that is left to the parser.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error)
{
    std::error_code failed;
    // Sorts out missing files and directories first, so that each gets its own message. The
    // overloads taking an error code report trouble through it instead of throwing.
    if (!std::filesystem::is_regular_file(path, failed)) {
        error = "cannot read scenario '" + path +
                "': " + (std::filesystem::exists(path, failed) ? "not a file" : "no such file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = "cannot read scenario '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read scenario '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    return text.str();
}

} // namespace

std::optional<Scenario> ParseScenario(const std::string& text, const std::string& source, const std::string& folder,
                                      std::string& error)
{
    JsonSyntaxError syntax;
    const std::optional<LocatedJson> document = ParseLocatedJson(text, syntax);
    if (!document) {
        // The path inside the document is added only when the parser knows one, so the message
        // reads either "FILE:LINE: reason" or "FILE:LINE: path: reason".
        error = source + ":" + std::to_string(syntax.line) + ": " + (syntax.path.empty() ? "" : syntax.path + ": ") +
                syntax.message;
        return std::nullopt;
    }
    // The faults thrown by the reader end here, with their message already complete, so callers
    // deal with one way of failing for syntax and content alike.
    try {
        return ScenarioReader(*document, source, folder).Read();
    } catch (const JsonFault& fault) {
        error = fault.message;
        return std::nullopt;
    }
}

std::optional<Scenario> LoadScenario(const std::string& nameOrFile, std::string& error)
{
    // Built-in names are tried first, so they win over a file of the same name. The folder is left
    // empty because such a scenario lies in none.
    if (const std::string builtin = BuiltinScenarioText(nameOrFile); !builtin.empty())
        return ParseScenario(builtin, nameOrFile, {}, error);
    // A slash or a dot marks a file: "rain.json" and "./rain" are opened, while a bare "rain" that
    // is not built in gets the list of known names, which helps more than a missing-file message
    // after a typing slip.
    const bool looksLikeFile = nameOrFile.find('/') != std::string::npos || nameOrFile.find('.') != std::string::npos;
    if (!looksLikeFile) {
        std::string names;
        for (const std::string& n : BuiltinScenarioNames())
            names += (names.empty() ? "" : ", ") + n;
        error = "no scenario named '" + nameOrFile + "' (built in: " + names + "; or give a FILE.json)";
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadWholeFile(nameOrFile, error);
    if (!text)
        return std::nullopt;
    // "scenes/rain.json" gives "scenes"; a bare "rain.json" gives an empty folder, which leaves
    // its import paths relative to the working directory, where the file itself was found.
    const std::string folder = std::filesystem::path(nameOrFile).parent_path().string();
    return ParseScenario(*text, nameOrFile, folder, error);
}

} // namespace edhost
