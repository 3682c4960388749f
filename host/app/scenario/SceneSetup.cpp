/*
 * Builds a scenario's objects and materials in the host scene, tells new polyhedra from old ones,
 * and moves nodes along their tracks. AddSceneObjects makes, names, paints and places each object
 * in turn, using a PlacementMover that writes no keys. CaptureMaterials passes materials to the
 * tool window through the host's active material, so setting it, clicking and restoring it must
 * stay in that order. ObjectSet and NewPolyhedra work as a pair around an event that adds objects,
 * and FindForceProxies depends on the order of the resulting list. Functions that can fail report
 * it by their return value, with a message where they take one.
 */
#include "SceneSetup.h"

#include "ControlSetter.h"
#include "MeshImport.h"

#include <algorithm>
#include <cmath>

namespace edhost {

namespace {

constexpr float DegreesToRadians = float(M_PI / 180.0);

// Get buttons of the material page, slots A, B and C.
constexpr const char* GetButtons[] = {"BitBtn1", "BitBtn2", "BitBtn6"};
// Indexed by the same slot number as GetButtons, so the two lists must keep the same order.
constexpr const char* SlotNames[] = {"A", "B", "C"};

// Returns 0 with `error` set on failure. The shapes built here still have to be added to the
// scene, while an imported mesh returns early so that it is not added a second time.
tsxHANDLE MakeObject(const ObjectDef& def, std::string& error)
{
    tsxHANDLE made = 0;
    switch (def.shape) {
    case ObjectDef::Shape::Plane:
        made = tsxCreatePlane(1, def.planeSize);
        break;
    case ObjectDef::Shape::Cube:
        made = tsxCreateCube(1, def.cubeSize.x, def.cubeSize.y, def.cubeSize.z);
        break;
    case ObjectDef::Shape::Sphere:
        made = tsxCreateSphere(24, 16, def.radius);
        break;
    case ObjectDef::Shape::Import:
        made = ImportMesh(def.importPath, error);
        if (made == 0)
            error = def.origin + ": " + error;
        return made; // the importer adds it to the scene
    }
    if (made == 0 || tsxSceneAddObject(made, 1) == 0) {
        error = def.origin + ": the host made no object";
        return 0;
    }
    return made;
}

void Paint(tsxHANDLE object, TColorRGBA color)
{
    const tsxMATERIAL paint = tsxMaterialCreate();
    tsxMaterialSetColor(paint, &color);
    tsxPolyhPaint(object, paint);
    tsxMaterialDestroy(paint);
}

// The caller owns the material and must destroy it. Shaders are set before the colour step, so
// tsxMaterialFixColor runs on a material that already has them.
tsxMATERIAL MakeMaterial(const MaterialDef& def)
{
    const tsxMATERIAL material = tsxMaterialCreate();
    for (const auto& [slot, shader] : def.shaders)
        tsxhost::SetShader(material, slot, shader);
    if (def.color) {
        TColorRGBA color = *def.color;
        tsxMaterialSetColor(material, &color);
    } else {
        tsxMaterialFixColor(material);
    }
    return material;
}

// A key at frame 0 alone is just a starting placement: keys at 0 and 30 count as moving, a single
// key at 0 or an empty track does not.
bool Moves(const PlacementTrack& track)
{
    return std::any_of(track.keys.begin(), track.keys.end(), [](const PlacementKeyDef& k) { return k.frame > 0; });
}

// The key is written at the host's active time, so that time is switched to `frame` for the call
// and then put back. It records the placement the node has now, so the node must be moved first.
void KeyAt(tsxHANDLE node, int frame)
{
    const float now = tsxhost::ActiveTime();
    tsxAnimSetActiveTime(float(frame));
    tsxSobjSetFrame(node, tsxFRAME_PLACEMENT);
    tsxAnimSetActiveTime(now);
}

} // namespace

// Stops at the first object that cannot be made; those before it stay in the scene and in `made`.
bool AddSceneObjects(const std::vector<ObjectDef>& objects, std::vector<tsxHANDLE>& made, std::string& error)
{
    PlacementMover placer(false);
    for (const ObjectDef& def : objects) {
        const tsxHANDLE object = MakeObject(def, error);
        if (object == 0)
            return false;
        if (!def.name.empty())
            tsxhost::SetName(object, def.name);
        if (def.color)
            Paint(object, *def.color);
        placer.Add(object, def.placement, 0);
        if (def.select)
            tsxhost::SetCurrentSelection(object);
        made.push_back(object);
    }
    return true;
}

bool CaptureMaterials(const Scenario& scenario, const ControlSetter& controls, std::string& error)
{
    const tsxMATERIAL before = tsxhost::ActiveMaterial();
    for (int slot = SlotA; slot <= SlotC; ++slot) {
        const std::optional<MaterialDef>& def = scenario.materials[std::size_t(slot)];
        if (!def)
            continue;
        const tsxMATERIAL material = MakeMaterial(*def);
        tsxMaterialSetActive(material);
        const bool got = controls.Click(GetButtons[slot], std::string("material ") + SlotNames[slot], error);
        // Restored before `got` is looked at, so a failed click also leaves the host with its
        // former active material.
        tsxMaterialSetActive(before);
        // The slot holds a copy of its own; this one has done its work.
        tsxMaterialDestroy(material);
        if (!got)
            return false;
    }
    return true;
}

std::set<tsxHANDLE> ObjectSet()
{
    const std::vector<tsxHANDLE> objects = tsxhost::Objects();
    return {objects.begin(), objects.end()};
}

std::vector<tsxHANDLE> NewPolyhedra(const std::set<tsxHANDLE>& before)
{
    std::vector<tsxHANDLE> made;
    for (tsxHANDLE h : tsxhost::Objects())
        if (!before.count(h) && tsxhost::KindOf(h) == tsxhost::Kind::Polyhedron)
            made.push_back(h);
    return made;
}

// Checks the face counts because the order alone proves nothing: a cube has 6 faces and the second
// object must have more. A swapped pair gives nothing, and polyhedra after the second are ignored.
std::optional<ForceProxies> FindForceProxies(const std::vector<tsxHANDLE>& madeByWindow)
{
    constexpr std::size_t CubeFaces = 6;
    if (madeByWindow.size() < 2)
        return std::nullopt;
    const ForceProxies proxies{madeByWindow[0], madeByWindow[1]};
    if (tsxhost::MeshOf(proxies.magnet).faces.size() != CubeFaces ||
        tsxhost::MeshOf(proxies.turbulence).faces.size() <= CubeFaces)
        return std::nullopt;
    return proxies;
}

void PlacementMover::Add(tsxHANDLE node, const PlacementTrack& track, int frame)
{
    const Thing thing{node, &track, writeKeys_ && Moves(track)};
    // Must come before Place, which overwrites the old placement. A node added at frame 12 gets a
    // key at 0 with the placement it had, then one at 12 with the track's.
    if (thing.keyed && frame > 0)
        KeyAt(node, 0); // where it stood until it was found
    Place(thing, frame);
    // Holds a pointer to the caller's track, which must therefore outlive the mover.
    things_.push_back(thing);
}

void PlacementMover::MoveTo(int frame)
{
    for (const Thing& thing : things_)
        Place(thing, frame);
}

void PlacementMover::Place(const Thing& thing, int frame)
{
    // Either part may be absent, and the node then keeps its current location or rotation.
    std::optional<TVec3f> location = thing.track->LocationAt(frame);
    const std::optional<TVec3f> degrees = thing.track->RotationDegreesAt(frame);
    if (location)
        tsxGNodeSetLocation(thing.node, &*location);
    if (degrees) {
        // Tracks hold degrees and the host takes radians: 90 becomes about 1.571.
        TVec3f radians{degrees->x * DegreesToRadians, degrees->y * DegreesToRadians, degrees->z * DegreesToRadians};
        tsxGNodeSetRotation(thing.node, &radians);
    }
    // Also where it waits for its first key: keyed only there, a player
    // would glide it from frame 0 to that key instead of leaving it put.
    if (thing.keyed)
        KeyAt(thing.node, frame);
}

} // namespace edhost
