// Scenario — what a headless run sets up before it presses Record or Start,
// and what it does between frames: the objects it adds to the host scene,
// where it puts the emitter and the force proxies (and how it moves them),
// the materials it captures into slots A, B and C, the control settings, the
// actions at given frames and the view of the preview pictures. Read from
// JSON by ScenarioFile; the README describes the format.
#pragma once

#include "ControlValue.h"
#include "TsxHost.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace edhost {

// A placement at a frame, as a user would drag it there: location in host
// units, rotation in degrees about x, then y, then z. Either may be missing.
struct PlacementKeyDef {
    int frame = 0;
    std::optional<TVec3f> location;
    std::optional<TVec3f> rotationDegrees;
};

// Keys in frame order, no two at one frame. Between two keys the thing
// moves evenly from frame to frame; after the last it stays.
struct PlacementTrack {
    std::vector<PlacementKeyDef> keys;

    // The track of `keys` in any order, none two at one frame.
    static PlacementTrack FromKeys(std::vector<PlacementKeyDef> keys);

    bool Empty() const { return keys.empty(); }
    // Where the keys put the thing at `frame`: nothing before the first key
    // that gives the quantity. Found by halving, however many keys there are.
    std::optional<TVec3f> LocationAt(int frame) const;
    std::optional<TVec3f> RotationDegreesAt(int frame) const;

private:
    using Stop = std::pair<int, TVec3f>; // frame, value
    static std::optional<TVec3f> ValueAt(const std::vector<Stop>& stops, int frame);

    std::vector<Stop> locations_; // the keys that give a location, in frame order
    std::vector<Stop> rotations_;
};

struct ObjectDef {
    enum class Shape { Plane, Cube, Sphere, Import };
    std::string name;
    Shape shape = Shape::Cube;
    float planeSize = 1;
    TVec3f cubeSize{1, 1, 1};
    float radius = 0.5f;
    std::string importPath; // Shape::Import: an OBJ, glTF or glb file
    std::optional<TColorRGBA> color;
    bool select = false;
    PlacementTrack placement;
    std::string origin; // "FILE:LINE: objects[N]" for messages
};

// The material made active before the slot's Get is clicked. Without a
// colour it takes the colour of its colour shader.
struct MaterialDef {
    std::optional<TColorRGBA> color;
    std::vector<std::pair<int, tsxhost::ShaderSpec>> shaders; // slot (tsxSHADER_*) → shader
};

// A setting or a click between two frames: it happens after frame `frame`−1
// has been shown and before frame `frame` is computed (frame 0: before the
// run starts).
struct ActionDef {
    int frame = 0;
    std::vector<ControlSetting> settings;
    std::vector<std::pair<std::string, std::string>> clicks; // control, origin
};

struct CameraDef {
    std::optional<TVec3f> target;
    std::optional<float> distance;
    std::optional<float> yawDegrees;
    std::optional<float> pitchDegrees;
    int width = 640;
    int height = 480;
};

enum MaterialSlot { SlotA, SlotB, SlotC };

struct Scenario {
    std::string name;
    std::optional<int> frames;
    std::optional<float> baseFrameRate;
    std::vector<ObjectDef> objects;
    PlacementTrack emitter;
    PlacementTrack magnet;
    PlacementTrack turbulence;
    std::array<std::optional<MaterialDef>, 3> materials; // A, B, C
    std::vector<ControlSetting> settings;
    std::vector<ActionDef> actions; // in frame order
    CameraDef camera;
    bool cameraGiven = false;
};

} // namespace edhost
