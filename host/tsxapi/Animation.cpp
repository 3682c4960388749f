#include "Animation.h"

#include "Materials.h"
#include "NodeTransform.h"
#include "Scene.h"

#include <cmath>

namespace tsxhost::internal {
namespace {

KeyCursor* PlacementCursor(tsxHANDLE h)
{
    Node* n = FindNode(h);
    return n ? &n->placementKeys : nullptr;
}

KeyCursor* VisibilityCursor(tsxHANDLE h)
{
    Node* n = FindNode(h);
    return n ? &n->visibilityKeys : nullptr;
}

KeyCursor* MaterialCursor(tsxHANDLE h)
{
    Material* m = FindMaterial(h);
    return m ? &m->keys : nullptr;
}

} // namespace

void EnsureScript(Node& n)
{
    n.hasScript = true;
}

void DropNodeKeys(Node& n)
{
    Scene& s = TheScene();
    s.placementKeys.Drop(n.handle, n.placementKeys);
    s.visibilityKeys.Drop(n.handle, n.visibilityKeys);
    n.hasScript = false;
}

void DropMaterialKeys(Material& m)
{
    TheScene().materialKeys.Drop(m.handle, m.keys);
}

int ActiveFrame()
{
    return int(std::lround(TheScene().activeTime));
}

bool WriteNodeKey(Node& n, int kind, int frame)
{
    Scene& s = TheScene();
    if (kind == tsxFRAME_PLACEMENT) {
        n.hasScript = true;
        s.placementKeys.Write(n.handle, n.placementKeys, PlacementKey{frame, {n.location, n.rotation, SizeOf(n)}},
                              PlacementCursor);
        return true;
    }
    if (kind == tsxFRAME_VISIBILITY) {
        n.hasScript = true;
        s.visibilityKeys.Write(n.handle, n.visibilityKeys, VisibilityKey{frame, n.visible}, VisibilityCursor);
        return true;
    }
    return false;
}

bool WriteMaterialKey(Material& m, int kind, int frame)
{
    if (kind != tsxFRAME_MATERIAL)
        return false;
    TheScene().materialKeys.Write(m.handle, m.keys, MaterialKey{frame, m.color}, MaterialCursor);
    return true;
}

void ApplyNodeKeys(Node& n, int frame)
{
    Scene& s = TheScene();
    if (const PlacementKey* k = s.placementKeys.KeyAt(n.handle, n.placementKeys, frame, PlacementCursor)) {
        n.location = k->placement.location;
        n.rotation = k->placement.rotation;
        n.size = k->placement.size;
        n.sized = true;
    }
    if (const VisibilityKey* k = s.visibilityKeys.KeyAt(n.handle, n.visibilityKeys, frame, VisibilityCursor))
        n.visible = k->visible;
}

void ApplyMaterialKeys(Material& m, int frame)
{
    if (const MaterialKey* k = TheScene().materialKeys.KeyAt(m.handle, m.keys, frame, MaterialCursor))
        SetMaterialColor(m, k->color);
}

std::vector<PlacementKey> PlacementKeysOf(Node& n)
{
    return TheScene().placementKeys.KeysOf(n.handle, n.placementKeys, PlacementCursor);
}

std::vector<VisibilityKey> VisibilityKeysOf(Node& n)
{
    return TheScene().visibilityKeys.KeysOf(n.handle, n.visibilityKeys, VisibilityCursor);
}

std::vector<MaterialKey> MaterialKeysOf(Material& m)
{
    return TheScene().materialKeys.KeysOf(m.handle, m.keys, MaterialCursor);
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
