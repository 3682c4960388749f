/*
 * Holds the one global scene, counts calls and plans faults through a shared counter, numbers
 * names, makes the active material on demand and empties the scene, at unload too.
 */
#include "Scene.h"

#include "Materials.h"
#include "Objects.h"

namespace tsxhost::internal {

Scene::Scene() = default;

Scene::~Scene()
{
    // The library unloads: free what the scene still holds.
    ClearScene();
}

Scene theScene;

std::uint64_t CallsSoFar()
{
    return theScene.countBase - theScene.faultCountdown;
}

void PlanFault(std::uint64_t n)
{
    Scene& s = theScene;
    // Read before the countdown changes, so that the count survives: after 5 calls, n = 3 sets the
    // countdown to 3 and countBase to 8, and 8 - 3 is still 5.
    const std::uint64_t calls = CallsSoFar();
    s.faultCountdown = n == 0 ? Scene::kNoFault : n;
    s.countBase = calls + s.faultCountdown;
}

std::string NextName(const std::string& base)
{
    return base + "." + std::to_string(++TheScene().nameCounters[base]);
}

tsxMATERIAL ActiveMaterialHandle()
{
    Scene& s = TheScene();
    // Looked up on each request, since the handle may be 0 or its material deleted meanwhile.
    if (!FindMaterial(s.activeMaterial)) {
        Material* m = NewMaterial(0);
        s.activeMaterial = m ? m->handle : 0;
    }
    return s.activeMaterial;
}

void ClearScene()
{
    Scene& s = TheScene();
    s.activeMaterial = 0; // nothing is to replace it while everything goes
    for (tsxHANDLE h : s.objects.Live(IsLiveObject))
        if (Node* n = FindNode(h)) // a group's primitives go with it
            DeleteObject(*n);
    for (tsxHANDLE h : s.materials.Live(IsLiveMaterial))
        if (Material* m = FindMaterial(h))
            DeleteMaterial(*m);
    s.activeMaterial = 0;
    s.blocks.FreeUnowned();
    s.objects.Clear();
    s.materials.Clear();
    s.geometries.Clear();
    s.selection = 0;
    s.placementKeys.Clear();
    s.visibilityKeys.Clear();
    s.materialKeys.Clear();
}

} // namespace tsxhost::internal
