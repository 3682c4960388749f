// SceneSnapshot.h — one frame's worth of what to draw, gathered from the host
// scene: for each mesh group, the instances that use it, each with its own
// placement and colour. Opaque and translucent instances go to separate
// batches, because translucent ones are blended after everything opaque.
#pragma once

#include "DrawableObjects.h"
#include "MeshLibrary.h"

#include <QVector3D>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// One drawn copy of a mesh group: where it stands and its colour.
struct Instance {
    AffineRows rows;
    std::uint8_t color[4];
};

struct Batch {
    const TriangleMesh* mesh = nullptr;
    std::size_t group = 0; // into mesh->groups
    std::vector<Instance> instances;
};

struct SceneSnapshot {
    std::vector<Batch> opaque;
    std::vector<Batch> translucent;
    std::size_t InstanceCount() const;
};

// A face whose material is missing is drawn in this grey.
inline constexpr TColorRGBA kMissingMaterialColor{180, 180, 180, 255};

class SceneGatherer {
public:
    // Walks the host's objects in creation order; translucent instances end
    // up sorted back to front from `eye`, within each batch and between
    // batches. The snapshot keeps its storage from frame to frame; it is
    // valid until the next Gather or the library's EndFrame. Objects that
    // `leaveOut` (when given) turns away are not gathered.
    const SceneSnapshot& Gather(MeshLibrary& library, const QVector3D& eye,
                                const std::function<bool(tsxHANDLE)>& leaveOut = {});

private:
    struct BatchKey {
        std::uint64_t meshId;
        std::size_t group;
        bool translucent;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& key) const;
    };

    void AddPolyhedron(MeshLibrary& library, tsxHANDLE object);
    void AddSurface(MeshLibrary& library, tsxMETABALL group);
    void AddInstance(const TriangleMesh& mesh, std::size_t group, const AffineRows& rows, TColorRGBA color);
    std::vector<Batch>& ListFor(bool translucent);
    void DropEmptyBatches();
    void SortTranslucent(const QVector3D& eye);
    void Reindex();

    SceneSnapshot snapshot_;
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index_;
};
