/*
 * Walks the host's objects once and writes one glTF node for each polyhedron or metaball primitive
 * in the scene. For each node the mesh table supplies the geometry, the material table the
 * materials for its slots, and the optional animation builder receives the keys. All nodes are
 * roots of a single scene. FinishScene has to run last, because the node list and the extensions
 * used are known only then.
 */
#include "SceneBuilder.h"

#include "AxisChange.h"
#include "NodeScale.h"

#include <algorithm>

namespace edexport {

namespace {

bool Exported(tsxHANDLE object)
{
    const tsxhost::Kind kind = tsxhost::KindOf(object);
    return (kind == tsxhost::Kind::Polyhedron || kind == tsxhost::Kind::MetaballPrimitive) &&
           tsxhost::InScene(object);
}

nlohmann::json Array(const Float3& v) { return {v[0], v[1], v[2]}; }
nlohmann::json Array(const Float4& v) { return {v[0], v[1], v[2], v[3]}; }

} // namespace

// materials_ keeps a pointer to the builder inside animation_, so animation_ must be initialised
// before it and stay in place while materials_ is in use.
SceneBuilder::SceneBuilder(GltfDocument& document, bool withAnimation, float framesPerSecond)
    : document_(document),
      animation_(withAnimation ? std::optional<AnimationBuilder>(std::in_place, document, framesPerSecond,
                                                                 tsxhost::KeyCount())
                               : std::nullopt),
      meshes_(document),
      materials_(document, animation_ ? &*animation_ : nullptr)
{
}

void SceneBuilder::Build(const std::function<void(double)>& progress)
{
    const std::vector<tsxHANDLE> objects = tsxhost::Objects();
    // Limits progress to roughly 200 calls: 1,000 objects report after every 5th. Objects that are
    // not exported count as well.
    const std::size_t step = std::max<std::size_t>(1, objects.size() / 200);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (Exported(objects[i]))
            AddObject(objects[i]);
        if (progress && (i + 1) % step == 0)
            progress(double(i + 1) / objects.size());
    }
    FinishScene();
}

void SceneBuilder::AddObject(tsxHANDLE object)
{
    // Taken before the node is appended, because the animation needs the index. It matches the
    // position in the nodes array only as long as each call appends exactly one node and nothing
    // else adds any.
    const int node = nodeCount_++;
    std::string name = tsxhost::Name(object);
    if (name.empty())
        name = "Object " + std::to_string(node + 1);
    const tsxhost::Placement placement = tsxhost::PlacementOf(object);
    const bool visible = tsxhost::IsVisible(object);
    const NodeScale scale = NodeScale::Of(object);

    // A hidden node gets scale zero, so it also disappears in viewers that do not know the
    // visibility extension.
    nlohmann::json json = {
        {"name", std::move(name)},
        {"translation", Array(ToGltfPoint(placement.location))},
        {"rotation", Array(ToGltfRotation(placement.rotation))},
        {"scale", Array(scale.For(placement.size, visible))},
    };
    // An object without triangles still becomes a node, just without a mesh.
    const int mesh = MeshOf(object);
    if (mesh >= 0)
        json["mesh"] = mesh;
    const bool animatedVisibility =
        animation_ && animation_->AddNode(node, object, scale, placement, visible);
    // Nodes are visible by default in the extension, so it is written only for a node that is
    // hidden now or has animated visibility.
    if (!visible || animatedVisibility) {
        json["extensions"]["KHR_node_visibility"]["visible"] = visible;
        usesVisibility_ = true;
    }
    document_.Append("nodes", std::move(json));
}

int SceneBuilder::MeshOf(tsxHANDLE object)
{
    const int geometry = meshes_.GeometryOf(object);
    if (geometry < 0)
        return -1;
    const std::vector<tsxMATERIAL> own = tsxhost::MaterialsOf(object);
    std::vector<int> materials;
    // Builds the list in SlotsOf's order, as MeshFor expects. A slot beyond the object's own
    // materials gets -1 and so the default material.
    for (int slot : meshes_.SlotsOf(geometry))
        materials.push_back(slot >= 0 && std::size_t(slot) < own.size() ? materials_.MaterialOf(own[slot]) : -1);
    return meshes_.MeshFor(geometry, materials);
}

void SceneBuilder::FinishScene()
{
    nlohmann::json scene = nlohmann::json::object();
    // glTF does not allow empty arrays, so an empty scene has no "nodes" at all; "extensionsUsed"
    // is left out below for the same reason.
    if (nodeCount_ > 0) {
        nlohmann::json roots = nlohmann::json::array();
        for (int node = 0; node < nodeCount_; ++node)
            roots.push_back(node);
        scene["nodes"] = std::move(roots);
    }
    document_.Append("scenes", std::move(scene));
    document_.Json()["scene"] = 0;

    nlohmann::json used = nlohmann::json::array();
    // The animation is finished only after every object has been added, and before it is asked
    // whether it used pointers.
    if (animation_) {
        animation_->Finish();
        if (animation_->UsesPointer())
            used.push_back("KHR_animation_pointer");
    }
    if (usesVisibility_)
        used.push_back("KHR_node_visibility");
    if (!used.empty())
        document_.Json()["extensionsUsed"] = std::move(used);
}

} // namespace edexport
