/*
 * Adds views and accessors to an export plan and returns each accessor's index, which callers keep
 * in place of the data. What an accessor's `data` number counts into depends on its source: the
 * held bytes, the frame sets, the surfaces or, for keyed values, the nodes. For the first three it
 * is the list's size just before the matching entry is appended, so the two steps belong together.
 * Times and step values first look for an equal earlier entry and reuse its accessor.
 */
#include "PlanBuilder.h"

#include <algorithm>
#include <limits>

namespace edexport {

namespace {

// Packs frames into pairs of first frame and length: 1, 2, 3, 7 become (1, 3) and (7, 1). A
// repeated frame does not continue a run but starts a new one.
FrameRuns RunsOf(const std::vector<int>& frames)
{
    FrameRuns runs;
    for (int frame : frames) {
        if (!runs.empty() && runs.back().first + runs.back().second == frame)
            ++runs.back().second;
        else
            runs.emplace_back(frame, 1);
    }
    return runs;
}

} // namespace

int PlanBuilder::Add(AccessorPlan accessor)
{
    plan_.accessors.push_back(accessor);
    return int(plan_.accessors.size()) - 1;
}

// `values` holds x, y, z triples, so the count is a third of its size. Each call opens a view of
// its own.
int PlanBuilder::AddVertices(AccessorKind kind, std::vector<float> values)
{
    plan_.views.push_back(ViewPlan{ViewKind::Vertices, 0, 0, {}});
    AccessorPlan accessor;
    accessor.kind = kind;
    accessor.view = int(plan_.views.size()) - 1;
    accessor.count = values.size() / 3;
    if (kind == AccessorKind::Positions && !values.empty()) {
        for (int axis = 0; axis < 3; ++axis) {
            // The bounds start from the first vertex, not from zero, which would stretch them to
            // the origin: x values 2, 5, 3 give 2 and 5. Steps of 3 keep to one axis.
            accessor.min[axis] = accessor.max[axis] = values[std::size_t(axis)];
            for (std::size_t i = std::size_t(axis); i < values.size(); i += 3) {
                accessor.min[axis] = std::min(accessor.min[axis], values[i]);
                accessor.max[axis] = std::max(accessor.max[axis], values[i]);
            }
        }
    }
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    accessor.data = std::uint32_t(plan_.held.size());
    plan_.held.push_back(std::move(bytes));
    return Add(accessor);
}

int PlanBuilder::AddIndices(AccessorKind kind, std::vector<std::uint8_t> bytes, std::uint64_t count)
{
    // -1 means no view yet. The first call makes it and later calls add to the same one.
    if (indexView_ < 0) {
        plan_.views.push_back(ViewPlan{ViewKind::Indices, 0, 0, {}});
        indexView_ = int(plan_.views.size()) - 1;
    }
    AccessorPlan accessor;
    accessor.kind = kind;
    accessor.view = indexView_;
    accessor.count = count;
    accessor.data = std::uint32_t(plan_.held.size());
    plan_.held.push_back(std::move(bytes));
    return Add(accessor);
}

int PlanBuilder::AnimationView()
{
    // Made on first use, so a plan without animation accessors gets no animation view.
    if (animationView_ < 0) {
        plan_.views.push_back(ViewPlan{ViewKind::Animation, 0, 0, {}});
        animationView_ = int(plan_.views.size()) - 1;
    }
    return animationView_;
}

int PlanBuilder::Times(const std::vector<int>& frames)
{
    // The packed runs serve both as the key for sharing and as the form the plan stores.
    FrameRuns runs = RunsOf(frames);
    const auto found = times_.find(runs);
    if (found != times_.end())
        return found->second;
    AccessorPlan accessor;
    accessor.kind = AccessorKind::Times;
    accessor.source = Source::FrameSet;
    accessor.view = AnimationView();
    accessor.count = frames.size();
    // `frames` must not be empty, and must ascend for its ends to be the least and greatest time.
    // At 30 frames per second, frames 0 to 30 give 0 and 1 second.
    accessor.min[0] = float(frames.front() / double(plan_.framesPerSecond));
    accessor.max[0] = float(frames.back() / double(plan_.framesPerSecond));
    accessor.data = std::uint32_t(plan_.frameSets.size());
    plan_.frameSets.push_back(runs);
    const int index = Add(accessor);
    times_.emplace(std::move(runs), index);
    return index;
}

int PlanBuilder::HeldSteps(AccessorKind kind, std::vector<std::uint8_t> bytes, std::size_t count)
{
    // The kind is part of the key, so equal bytes of two kinds stay two accessors. The count is
    // not: a reused accessor keeps the count it was made with.
    auto key = std::make_pair(kind, std::move(bytes));
    const auto found = steps_.find(key);
    if (found != steps_.end())
        return found->second;
    AccessorPlan accessor;
    accessor.kind = kind;
    accessor.view = AnimationView();
    accessor.count = count;
    accessor.data = std::uint32_t(plan_.held.size());
    // Copied, not moved, because the key goes into the map below and needs its bytes there.
    plan_.held.push_back(key.second);
    const int index = Add(accessor);
    steps_.emplace(std::move(key), index);
    return index;
}

// No bytes are held and nothing is shared here: `data` is the node's number.
int PlanBuilder::Keyed(AccessorKind kind, std::uint64_t count, int node)
{
    AccessorPlan accessor;
    accessor.kind = kind;
    accessor.source = Source::Keys;
    accessor.view = AnimationView();
    accessor.count = count;
    accessor.data = std::uint32_t(node);
    return Add(accessor);
}

} // namespace edexport

namespace edexport {

void PlanBuilder::NoteFrames(int first, int last)
{
    // The first range replaces whatever the plan held, and later ones widen it: 10 to 20, then 5
    // to 12, gives 5 to 20.
    if (!framesNoted_) {
        plan_.firstFrame = first;
        plan_.lastFrame = last;
        framesNoted_ = true;
        return;
    }
    plan_.firstFrame = std::min(plan_.firstFrame, first);
    plan_.lastFrame = std::max(plan_.lastFrame, last);
}

} // namespace edexport

namespace edexport {

int PlanBuilder::SurfaceAccessor(AccessorKind kind, ViewKind view, std::uint64_t count)
{
    plan_.views.push_back(ViewPlan{view, 0, 0, {}});
    AccessorPlan accessor;
    accessor.kind = kind;
    accessor.source = Source::Surface;
    accessor.view = int(plan_.views.size()) - 1;
    accessor.count = count;
    // The index the surface will get once SurfaceGeometry appends it. All three accessors must be
    // made before that, or they would name different surfaces.
    accessor.data = std::uint32_t(plan_.surfaces.size());
    return Add(accessor);
}

GeometryPlan PlanBuilder::SurfaceGeometry(tsxHANDLE group, int frame, const std::vector<float>& positions,
                                          std::uint64_t indexCount)
{
    const std::uint64_t vertices = positions.size() / 3;
    GeometryPlan geometry;
    geometry.positions = SurfaceAccessor(AccessorKind::Positions, ViewKind::Vertices, vertices);
    // This reference ends with the next SurfaceAccessor call, which may move the accessors in
    // memory, so the bounds are finished before the normals are added.
    AccessorPlan& bounds = plan_.accessors[std::size_t(geometry.positions)];
    for (int axis = 0; axis < 3; ++axis) {
        // Reads the first vertex unasked: `positions` must hold at least one.
        bounds.min[axis] = bounds.max[axis] = positions[std::size_t(axis)];
        for (std::size_t i = std::size_t(axis); i < positions.size(); i += 3) {
            bounds.min[axis] = std::min(bounds.min[axis], positions[i]);
            bounds.max[axis] = std::max(bounds.max[axis], positions[i]);
        }
    }
    geometry.normals = SurfaceAccessor(AccessorKind::Normals, ViewKind::Vertices, vertices);
    // The largest value of an index type is reserved (primitive restart).
    const AccessorKind indices =
        vertices < std::numeric_limits<std::uint16_t>::max() ? AccessorKind::Indices16 : AccessorKind::Indices32;
    // 65534 vertices still get 16-bit indices; 65535 get 32-bit ones.
    geometry.parts.emplace_back(0, SurfaceAccessor(indices, ViewKind::Indices, indexCount));
    plan_.surfaces.push_back(SurfacePlan{group, frame, vertices, indexCount / 3});
    plan_.surfaceVertices += vertices;
    plan_.surfaceTriangles += indexCount / 3;
    return geometry;
}

} // namespace edexport
