// PlanBuilder — adds views and accessors to an ExportPlan, sharing what can
// be shared: key times by their frames, step values (scales, visibility,
// colours) by their bytes, all in one animation view; geometry in views of
// its own.
#pragma once

#include "ExportPlan.h"

#include <cstring>
#include <map>
#include <vector>

namespace edexport {

class PlanBuilder {
public:
    explicit PlanBuilder(ExportPlan& plan) : plan_(plan) {}

    ExportPlan& Plan() { return plan_; }

    // Geometry: positions and normals in views of their own, indices in one.
    int AddVertices(AccessorKind kind, std::vector<float> values);
    int AddIndices(AccessorKind kind, std::vector<std::uint8_t> bytes, std::uint64_t count);

    // The times of `frames` (ascending), shared between all that use them.
    int Times(const std::vector<int>& frames);
    // Step values, shared by their bytes.
    template <class T>
    int Steps(AccessorKind kind, const std::vector<T>& values, std::size_t count)
    {
        std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
        if (!bytes.empty())
            std::memcpy(bytes.data(), values.data(), bytes.size());
        return HeldSteps(kind, std::move(bytes), count);
    }
    // Widens the plan's frame range to take in [first, last].
    void NoteFrames(int first, int last);

    // Values the binary writer takes from the placement keys of node `node`.
    int Keyed(AccessorKind kind, std::uint64_t count, int node);
    // One frame of a metaball surface, planned from its mesh (counts and
    // bounds): positions, normals and indices, each in a view of its own,
    // next to each other, so the writer makes the surface once for all three.
    GeometryPlan SurfaceGeometry(tsxHANDLE group, int frame, const std::vector<float>& positions,
                                 std::uint64_t indexCount);

private:
    int AnimationView();
    int SurfaceAccessor(AccessorKind kind, ViewKind view, std::uint64_t count);
    int HeldSteps(AccessorKind kind, std::vector<std::uint8_t> bytes, std::size_t count);
    int Add(AccessorPlan accessor);

    ExportPlan& plan_;
    int indexView_ = -1, animationView_ = -1;
    bool framesNoted_ = false;
    std::map<FrameRuns, int> times_;
    std::map<std::pair<AccessorKind, std::vector<std::uint8_t>>, int> steps_;
};

} // namespace edexport
