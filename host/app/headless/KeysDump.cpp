/*
 * Writes the host's keys as one line of JSON, together with the base frame rate. WriteKeysDump
 * walks the host's objects in their own order, Exported picks the polyhedra and metaball
 * primitives that are in the scene, and ObjectKeys turns each of those into an entry. Nothing in
 * the host is changed.
 */
#include "KeysDump.h"

#include "TsxHost.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace edhost {

namespace {

// The objects that hold keys, as the exporter with --metaballs spheres
// gives them a node: polyhedra and metaball primitives of the scene.
bool Exported(tsxHANDLE h)
{
    const tsxhost::Kind kind = tsxhost::KindOf(h);
    return (kind == tsxhost::Kind::Polyhedron || kind == tsxhost::Kind::MetaballPrimitive) && tsxhost::InScene(h);
}

nlohmann::json ObjectKeys(tsxHANDLE h)
{
    nlohmann::json placement = nlohmann::json::array();
    for (const tsxhost::PlacementKey& k : tsxhost::PlacementKeys(h)) {
        const tsxhost::Placement& p = k.placement;
        placement.push_back({k.frame, p.location.x, p.location.y, p.location.z, p.rotation.x, p.rotation.y,
                             p.rotation.z, p.size.x, p.size.y, p.size.z});
    }
    nlohmann::json visibility = nlohmann::json::array();
    for (const tsxhost::VisibilityKey& k : tsxhost::VisibilityKeys(h))
        visibility.push_back({k.frame, k.visible ? 1 : 0});
    // Summed over the object's materials: two with 3 and 4 keys give 7, and an object without
    // materials gives 0.
    std::size_t materialKeys = 0;
    for (tsxMATERIAL m : tsxhost::MaterialsOf(h))
        materialKeys += tsxhost::MaterialKeys(m).size();
    return {{"name", tsxhost::Name(h)},
            {"placement", placement},
            {"visibility", visibility},
            {"materialKeys", materialKeys}};
}

} // namespace

bool WriteKeysDump(const std::string& path, std::string& error)
{
    nlohmann::json objects = nlohmann::json::array();
    for (tsxHANDLE h : tsxhost::Objects())
        if (Exported(h))
            objects.push_back(ObjectKeys(h));
    const nlohmann::json dump = {{"frameRate", tsxAnimGetBaseFramerate()}, {"objects", objects}};
    std::ofstream out(path);
    out << dump.dump() << '\n';
    // A file that did not open leaves the stream failed, so the output above does nothing and this
    // test catches it.
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace edhost
