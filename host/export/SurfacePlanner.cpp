/*
 * Turns a metaball group into plan entries: one surface on the group's own node, or one child node
 * per frame whose surface is not empty. PlanSurfaces sets up the node, gets the key span from
 * SurfaceFrames and steps through it, reusing one SurfaceMesh. AddSurfaceMesh records each
 * surface, and ShowOnlyAt gives its child the step keys. Children go to the caller's vector, and
 * the group's node refers to them by number.
 */
#include "SurfacePlanner.h"

#include "SurfaceFrames.h"

namespace edexport {

namespace {

int AddSurfaceMesh(PlanBuilder& builder, tsxMETABALL group, int frame, const SurfaceMesh& mesh, int material)
{
    ExportPlan& plan = builder.Plan();
    plan.geometries.push_back(builder.SurfaceGeometry(group, frame, mesh.positions, mesh.indices.size()));
    // The geometry was just pushed, so the mesh names it as the last entry.
    plan.meshes.push_back(MeshPlan{int(plan.geometries.size()) - 1, {material}});
    return int(plan.meshes.size()) - 1;
}

// Shown at `frame` alone of the frames [first, last].
void ShowOnlyAt(PlanBuilder& builder, NodePlan& child, int frame, int first, int last)
{
    std::vector<int> frames;
    std::vector<float> scales;
    std::vector<std::uint8_t> flags;
    const auto key = [&](int at, bool shown) {
        frames.push_back(at);
        scales.insert(scales.end(), 3, shown ? 1.0f : 0.0f);
        flags.push_back(shown ? 1 : 0);
    };
    // With frames 10 to 20, the child for 14 gets keys 10 off, 14 on, 15 off; the one for 10 gets
    // 10 on, 11 off. The two guards keep the key frames rising and inside the span.
    if (frame > first)
        key(first, false);
    key(frame, true);
    if (frame < last)
        key(frame + 1, false);
    child.visible = frame == first;
    child.scale = child.visible ? Float3{1, 1, 1} : Float3{0, 0, 0};
    child.visibilityExtension = true;
    builder.Plan().usesVisibility = true;
    if (frames.size() < 2)
        return; // a recording of one frame: always shown
    const int times = builder.Times(frames);
    child.scaleTimes = child.visibilityTimes = times;
    // The count is of keys, not floats: scales holds three per key.
    child.scaleValues = builder.Steps(AccessorKind::Vec3, scales, frames.size());
    child.visibilityValues = builder.Steps(AccessorKind::Flags, flags, frames.size());
    builder.Plan().usesPointer = true;
}

} // namespace

void PlanSurfaces(PlanBuilder& builder, MaterialTable& materials, int index, tsxMETABALL group,
                  std::vector<NodePlan>& children, int firstIndex, const std::function<void(double)>& progress)
{
    ExportPlan& plan = builder.Plan();
    {
        NodePlan& node = plan.nodes[std::size_t(index)];
        node.object = group;
        node.visible = tsxhost::IsVisible(group);
        node.scale = node.visible ? Float3{1, 1, 1} : Float3{0, 0, 0};
        node.visibilityExtension = !node.visible;
        plan.usesVisibility = plan.usesVisibility || !node.visible;
    }
    const int material = materials.MaterialOf(tsxhost::SurfaceMaterialOf(group));
    SurfaceFrames frames(group, plan.animated);
    SurfaceMesh mesh;
    int first = 0, last = 0;
    if (!frames.KeyedFrames(first, last)) {
        frames.SurfaceAt(0, mesh);
        if (!mesh.indices.empty())
            plan.nodes[std::size_t(index)].mesh = AddSurfaceMesh(builder, group, 0, mesh, material);
        return;
    }
    builder.NoteFrames(first, last);
    const std::size_t before = children.size();
    for (int frame = first; frame <= last; ++frame) {
        frames.SurfaceAt(frame, mesh);
        // Reported before the empty check, so frames without a surface count too and the last
        // frame gives 1.
        if (progress)
            progress(double(frame - first + 1) / double(last - first + 1));
        if (mesh.indices.empty())
            continue; // nothing of the group shown: no node
        NodePlan child;
        child.object = group;
        child.surfaceFrame = frame;
        child.mesh = AddSurfaceMesh(builder, group, frame, mesh, material);
        ShowOnlyAt(builder, child, frame, first, last);
        children.push_back(child);
    }
    NodePlan& node = plan.nodes[std::size_t(index)];
    // The vector may already hold other children, so only those added here are counted.
    node.childCount = int(children.size() - before);
    node.firstChild = node.childCount > 0 ? firstIndex : -1;
}

} // namespace edexport
