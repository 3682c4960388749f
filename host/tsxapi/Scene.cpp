/*
 * Holds the one global scene and the work that spans it: numbering names, finding the active
 * material, counting calls and emptying everything. The other functions reach their state through
 * that scene, and its destructor runs the same clearing that callers can ask for.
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

#if TSXHOST_COUNTS_CALLS
std::uint64_t CallsSoFar()
{
    return theScene.countBase - theScene.faultCountdown;
}

void PlanFault(std::uint64_t n)
{
    Scene& s = theScene;
    const std::uint64_t calls = CallsSoFar();
    s.faultCountdown = n == 0 ? Scene::kNoFault : n;
    // Rebasing keeps the count: after 5 calls, planning 3 sets the countdown to 3 and the base to
    // 8, and 8 - 3 is still 5.
    s.countBase = calls + s.faultCountdown;
}
#endif

ObjectName NextName(const std::string& base)
{
    Scene& s = TheScene();
    auto& [newer, older] = s.lastNameCounters;
    if (!newer.base || *newer.base != base) {
        // Two alternating base names only swap here, without hashing; when neither matches, the
        // less recently used entry is overwritten. The cached pointers survive rehashing, but not
        // erasure from the map.
        std::swap(newer, older);
        if (!newer.base || *newer.base != base) {
            auto it = s.nameCounters.try_emplace(base, 0).first;
            newer = {&it->first, &it->second};
        }
    }
    return ObjectName{++*newer.counter, false, {}};
}

std::string NameText(const std::string& base, const ObjectName& name)
{
    return name.given ? name.givenName : base + "." + std::to_string(name.number);
}

tsxMATERIAL ActiveMaterialHandle()
{
    Scene& s = TheScene();
    // A handle that no longer finds a material counts as none, so a replacement is made.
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
    s.lastTurn = {};
    s.eulerReadings.reset();
    s.placementKeys.Release();
    s.visibilityKeys.Release();
    s.materialKeys.Release();
}

} // namespace tsxhost::internal
