/*
 * Records the state of nodes and materials as keys in the scene's key stores and plays it back.
 * Writers take a handle slot and copy its current placement, visibility or color into the key for
 * that handle and frame. The Apply functions ask the same stores for the key at a frame and put
 * its values back into the live state. Writes and lookups also hand the store a liveness test,
 * IsLiveObject for nodes and IsLiveMaterial for materials.
 */
#include "Animation.h"

#include "Materials.h"
#include "NodeTransform.h"
#include "Scene.h"

#include <algorithm>

namespace tsxhost::internal {

void DropNodeKeys(Node& n)
{
    Scene& s = TheScene();
    s.placementKeys.Drop(n.handle);
    s.visibilityKeys.Drop(n.handle);
    n.state->hasScript = false;
}

void DropMaterialKeys(Material& m)
{
    TheScene().materialKeys.Drop(m.handle);
}

void WritePlacementKey(HandleTable::Slot& node, int frame)
{
    NodeState& state = node.node;
    state.hasScript = true;
    Node& n = *static_cast<Node*>(node.object);
    // A node that was never given a size is keyed with its natural extent, so each placement key
    // carries a usable size and ApplyNodeKeys can set sized without asking.
    const TVec3f size = state.sized ? state.size : NaturalExtent(n);
    TheScene().placementKeys.Write(node.handle, frame, IsLiveObject).placement = {state.location, RotationOf(n), size};
}

void WriteVisibilityKey(HandleTable::Slot& node, int frame)
{
    NodeState& state = node.node;
    state.hasScript = true;
    TheScene().visibilityKeys.Write(node.handle, frame, IsLiveObject).visible = state.visible;
}

void WriteMaterialKey(HandleTable::Slot& material, int frame)
{
    TheScene().materialKeys.Write(material.handle, frame, IsLiveMaterial).color = material.material.color;
}

void ApplyNodeKeys(Node& n, int frame)
{
    Scene& s = TheScene();
    // A null key leaves that part of the state as it is, so a node with visibility keys alone
    // keeps its placement.
    if (const PlacementKey* k = s.placementKeys.KeyAt(n.handle, frame, IsLiveObject)) {
        n.state->location = k->placement.location;
        n.state->rotation = k->placement.rotation;
        // The key holds plain angles, so turned is cleared along with the write, just as
        // tsxGNodeSetRotation does.
        n.state->turned = false;
        n.state->size = k->placement.size;
        n.state->sized = true;
    }
    if (const VisibilityKey* k = s.visibilityKeys.KeyAt(n.handle, frame, IsLiveObject))
        n.state->visible = k->visible;
}

void ApplyMaterialKeys(Material& m, int frame)
{
    if (const MaterialKey* k = TheScene().materialKeys.KeyAt(m.handle, frame, IsLiveMaterial))
        SetMaterialColor(*m.state, k->color);
}

std::vector<PlacementKey> PlacementKeysOf(Node& n)
{
    return TheScene().placementKeys.KeysOf(n.handle, IsLiveObject);
}

std::vector<VisibilityKey> VisibilityKeysOf(Node& n)
{
    return TheScene().visibilityKeys.KeysOf(n.handle, IsLiveObject);
}

std::vector<MaterialKey> MaterialKeysOf(Material& m)
{
    return TheScene().materialKeys.KeysOf(m.handle, IsLiveMaterial);
}

int LastNodeKeyFrame(const Node& n)
{
    const Scene& s = TheScene();
    // The -1 in the list is the floor of the result: with placement keys up to frame 12 and
    // visibility keys up to 30 it gives 30, with neither it gives -1.
    return std::max({-1, s.placementKeys.LastFrame(n.handle), s.visibilityKeys.LastFrame(n.handle)});
}

int LastMaterialKeyFrame(const Material& m)
{
    return std::max(-1, TheScene().materialKeys.LastFrame(m.handle));
}

std::size_t LiveKeyCount()
{
    Scene& s = TheScene();
    return s.placementKeys.LiveCount() + s.visibilityKeys.LiveCount() + s.materialKeys.LiveCount();
}

std::size_t KeyBytes()
{
    Scene& s = TheScene();
    return s.placementKeys.Bytes() + s.visibilityKeys.Bytes() + s.materialKeys.Bytes();
}

} // namespace tsxhost::internal
