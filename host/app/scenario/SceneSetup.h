// SceneSetup — what a headless run does in the host scene as its user
// would: adds the scenario's objects, makes a material active and clicks a
// slot's Get button, finds the proxies the tool window put in the scene,
// and moves things to where their keys say between two frames.
#pragma once

#include "Scenario.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace edhost {

class ControlSetter;

// Adds every object of the scenario to the scene, placed at frame 0, and
// selects the one marked for it. `made` gets their handles in order.
bool AddSceneObjects(const std::vector<ObjectDef>& objects, std::vector<tsxHANDLE>& made, std::string& error);

// For each material of the scenario: makes a material with that colour and
// those shaders the host's active material and clicks the slot's Get
// button; the active material is the old one again afterwards.
bool CaptureMaterials(const Scenario& scenario, const ControlSetter& controls, std::string& error);

// The polyhedra of the scene that are not in `before`, in creation order.
std::vector<tsxHANDLE> NewPolyhedra(const std::set<tsxHANDLE>& before);
std::set<tsxHANDLE> ObjectSet();

// The magnet's cube and the turbulence's sphere: the first two polyhedra
// the tool window made when it opened (the main panel builds the magnet
// first). Nothing when they are not a cube and a rounder object.
struct ForceProxies {
    tsxHANDLE magnet = 0;
    tsxHANDLE turbulence = 0;
};
std::optional<ForceProxies> FindForceProxies(const std::vector<tsxHANDLE>& madeByWindow);

// Things moved along their tracks between frames. In a recording, those
// that move during the run get a placement key at every frame from frame 0
// on, so that the animation shows them move, and wait, as they did.
class PlacementMover {
public:
    explicit PlacementMover(bool writeKeys) : writeKeys_(writeKeys) {}

    // Puts `node` where its track says at `frame` and follows it from then on.
    void Add(tsxHANDLE node, const PlacementTrack& track, int frame);
    void MoveTo(int frame);

private:
    struct Thing {
        tsxHANDLE node;
        const PlacementTrack* track;
        bool keyed;
    };
    void Place(const Thing& thing, int frame);

    bool writeKeys_;
    std::vector<Thing> things_;
};

} // namespace edhost
