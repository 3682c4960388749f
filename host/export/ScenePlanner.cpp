/*
 * Chooses the scene objects to export and turns them into the nodes of an ExportPlan. PlanExport
 * filters the host's objects, then Plan walks them in order, passing metaball groups to
 * PlanSurfaces and the rest to PlanObject, which settles the look first and the placement after.
 * One PlanBuilder, shared by the tables and helpers, writes into the plan as they go. The first
 * nodes belong to the objects, one each; child nodes are gathered apart and appended at the end,
 * under numbers given out beforehand.
 */
#include "ScenePlanner.h"

#include "ColourBands.h"
#include "MaterialTable.h"
#include "MeshTable.h"
#include "NodeAnimation.h"
#include "NodeScale.h"
#include "SurfacePlanner.h"

#include <algorithm>
#include <optional>

namespace edexport {

namespace {

// A metaball group stands for its primitives when its surface is exported.
bool Exported(tsxHANDLE object, const ExportOptions& options)
{
    // Groups and primitives exclude each other: one mode takes the group and drops its primitives,
    // the other does the reverse, so no metaball is exported twice.
    const bool surfaces = options.metaballs == MetaballMode::Surface;
    const tsxhost::Kind kind = tsxhost::KindOf(object);
    const bool exportedKind = kind == tsxhost::Kind::Polyhedron ||
                              kind == (surfaces ? tsxhost::Kind::MetaballGroup : tsxhost::Kind::MetaballPrimitive);
    // Without an `include` filter, the kind and being in the scene decide alone.
    return exportedKind && tsxhost::InScene(object) && (!options.include || options.include(object));
}

// The material of each of the geometry's slots, 0 where the object has none.
std::vector<tsxMATERIAL> SlotMaterials(tsxHANDLE object, const std::vector<int>& slots)
{
    const std::vector<tsxMATERIAL> own = tsxhost::MaterialsOf(object);
    std::vector<tsxMATERIAL> materials;
    for (int slot : slots)
        materials.push_back(slot >= 0 && std::size_t(slot) < own.size() ? own[std::size_t(slot)] : 0);
    return materials;
}

// Serves one export: children, bands and keys gather in its members during Plan. It keeps
// references to the plan and the options, so both must outlive it.
class ScenePlanner {
public:
    ScenePlanner(ExportPlan& plan, const ExportOptions& options)
        : options_(options), builder_(plan), meshes_(builder_), materials_(builder_, options.animation)
    {
    }

    void Plan(const std::vector<tsxHANDLE>& objects, const std::function<void(double)>& progress)
    {
        ExportPlan& plan = builder_.Plan();
        plan.topNodes = int(objects.size());
        // Sized before the walk, so object i is node i and references to nodes hold during it.
        // Children must therefore not be added to this list until the loop is over.
        plan.nodes.resize(objects.size());
        // The bands are made from the colours of all objects, so they must exist before the first
        // object is planned. Later, bands_ being set is what tells PlanLook that the mode is on.
        if (options_.animation && options_.colours == ColourMode::Bands)
            bands_.emplace(AnimatedColours(objects));
        // Metaball groups are left out because the loop below never hands them to PlanObject. The
        // two choices must stay alike.
        if (options_.animation)
            keys_.emplace(NodesWithKeys(objects), tsxhost::TurnsOf::FirstKey);
        // Limits how often progress is reported: 1000 objects report after every 10th, while fewer
        // than 200 report after each one.
        const std::size_t step = std::max<std::size_t>(1, objects.size() / 100);
        const double count = double(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (tsxhost::KindOf(objects[i]) == tsxhost::Kind::MetaballGroup) {
                // A group's surfaces take long: their frames report too.
                PlanSurfaces(builder_, materials_, int(i), objects[i], children_, plan.topNodes + int(children_.size()),
                             [&](double done) {
                                 // Halfway through the third of four objects this gives (2 + 0.5)
                                 // / 4 = 0.625.
                                 if (progress)
                                     progress((double(i) + done) / count);
                             });
                continue;
            }
            PlanObject(int(i), objects[i]);
            if (progress && (i + 1) % step == 0)
                progress(double(i + 1) / count);
        }
        // Puts the children at the numbers already given out: with 3 objects, the first child is
        // node 3 and the next is node 4.
        plan.nodes.insert(plan.nodes.end(), children_.begin(), children_.end());
    }

private:
    // The objects whose placement keys PlanObject reads, in order.
    static std::vector<tsxHANDLE> NodesWithKeys(const std::vector<tsxHANDLE>& objects)
    {
        std::vector<tsxHANDLE> nodes;
        for (tsxHANDLE object : objects)
            if (tsxhost::KindOf(object) != tsxhost::Kind::MetaballGroup)
                nodes.push_back(object);
        return nodes;
    }

    std::vector<TColorRGBA> AnimatedColours(const std::vector<tsxHANDLE>& objects) const
    {
        std::vector<TColorRGBA> colours;
        for (tsxHANDLE object : objects)
            for (tsxMATERIAL material : tsxhost::MaterialsOf(object)) {
                // A material used by several objects adds its colours again for each of them.
                const std::vector<tsxhost::MaterialKey> keys = materials_.KeysOf(material);
                if (MaterialTable::Animates(keys))
                    for (const tsxhost::MaterialKey& key : keys)
                        colours.push_back(key.color);
            }
        return colours;
    }

    void PlanObject(int index, tsxHANDLE object)
    {
        ExportPlan& plan = builder_.Plan();
        plan.nodes[std::size_t(index)].object = object;
        const tsxhost::Placement placement = tsxhost::PlacementOf(object);
        const bool visible = tsxhost::IsVisible(object);
        const NodeScale scale = NodeScale::Of(object);
        PlanLook(index, object);
        // keys_ is filled under this same option, so it can be read here. Without animation, the
        // present placement and visibility become the node's fixed state.
        if (options_.animation) {
            PlanNodeAnimation(builder_, *keys_, index, object, scale, placement, visible);
        } else {
            NodePlan& node = plan.nodes[std::size_t(index)];
            node.translation = ToGltfPoint(placement.location);
            node.rotation = ToGltfRotation(placement.rotation);
            node.scale = scale.For(placement.size, visible);
            node.visible = visible;
            // Set for hidden nodes only. One such node is enough to set the flag for the whole
            // plan below, and later nodes do not clear it.
            node.visibilityExtension = !visible;
        }
        plan.usesVisibility = plan.usesVisibility || plan.nodes[std::size_t(index)].visibilityExtension;
    }

    // The node's mesh, or in the colour bands mode for an animated
    // material, its children.
    void PlanLook(int index, tsxHANDLE object)
    {
        // A negative index means no geometry: the node gets no mesh and no children, but
        // PlanObject still gives it a placement.
        const int geometry = meshes_.GeometryOf(object);
        if (geometry < 0)
            return;
        const std::vector<tsxMATERIAL> own = SlotMaterials(object, meshes_.SlotsOf(geometry));
        // Each slot ends up with either the keys of an animated material or the index of a fixed
        // one.
        std::vector<BandedSlot> slots(own.size());
        bool banded = false;
        for (std::size_t s = 0; s < own.size(); ++s) {
            if (bands_) {
                std::vector<tsxhost::MaterialKey> keys = materials_.KeysOf(own[s]);
                if (MaterialTable::Animates(keys)) {
                    // Must come before the move, which takes the keys away. The first and last key
                    // are taken as the ends of the range.
                    builder_.NoteFrames(keys.front().frame, keys.back().frame);
                    slots[s].keys = std::move(keys);
                    banded = true;
                    continue;
                }
            }
            slots[s].material = materials_.MaterialOf(own[s]);
        }
        NodePlan& node = builder_.Plan().nodes[std::size_t(index)];
        // One animated slot sends the whole object, fixed slots included, to the children; only an
        // object without any gets a mesh directly.
        if (!banded) {
            std::vector<int> materials;
            for (const BandedSlot& slot : slots)
                materials.push_back(slot.material);
            node.mesh = meshes_.MeshFor(geometry, materials);
            return;
        }
        // The last argument is the number the next child will have: with 10 objects and 4 children
        // so far, it is 14.
        PlanBandChildren(builder_, meshes_, materials_, *bands_, geometry, slots, node, children_,
                         builder_.Plan().topNodes + int(children_.size()));
    }

    const ExportOptions& options_;
    // Must stay declared before the two tables: members are built in this order, and both tables
    // take the builder in their constructors.
    PlanBuilder builder_;
    MeshTable meshes_;
    MaterialTable materials_;
    std::optional<ColourBands> bands_;
    std::optional<KeyBlocks> keys_; // when the animation is exported
    std::vector<NodePlan> children_;
};

} // namespace

ExportPlan PlanExport(const ExportOptions& options, float framesPerSecond, const std::function<void(double)>& progress)
{
    ExportPlan plan;
    plan.framesPerSecond = framesPerSecond;
    plan.animated = options.animation;
    std::vector<tsxHANDLE> objects = tsxhost::Objects();
    // remove_if keeps the order of the objects that stay, and that order becomes the order of the
    // nodes.
    objects.erase(
        std::remove_if(objects.begin(), objects.end(), [&](tsxHANDLE object) { return !Exported(object, options); }),
        objects.end());
    ScenePlanner(plan, options).Plan(objects, progress);
    return plan;
}

} // namespace edexport
