/*
 * Runs a frame from primitives to mesh: the grid is built first, then each block in the grid's
 * order has its field evaluated and, if that reports true, is meshed. Both polygoniser classes
 * forward to this one pipeline and differ only in who chooses the kernels.
 */
#include "BlockField.h"
#include "BlockGrid.h"
#include "BlockMesher.h"
#include "Kernels.h"
#include "Metaballs.h"

namespace edmetaball {

// A frame's pipeline and the working memory it keeps.
struct Pipeline {
    explicit Pipeline(const Kernels& k) : kernels(k) {}

    // Held by reference, so a Kernels passed to PolygoniserWith must outlive it.
    const Kernels& kernels;
    BlockGrid grid;
    BlockField field;
    BlockMesher mesher;

    void Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh)
    {
        mesher.Begin(mesh);
        const bool any = grid.Build(primitives, settings);
        // The grid persists between frames, so its cell and flag count only when this build
        // returned true.
        mesh.cellSize = any ? grid.cell : 0.0;
        mesh.coarsened = any && grid.coarsened;
        for (const std::int32_t i : grid.order) {
            // One field serves all blocks in turn: mesh a block before evaluating the next.
            if (field.Evaluate(grid, grid.blocks[i], kernels))
                mesher.AddBlock(grid, i, field, kernels, mesh);
        }
    }
};

struct Polygoniser::Work : Pipeline {
    using Pipeline::Pipeline;
};

Polygoniser::Polygoniser() : work_(std::make_unique<Work>(Kernels::ForThisMachine())) {}

Polygoniser::~Polygoniser() = default;

void Polygoniser::Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh)
{
    work_->Polygonise(primitives, settings, mesh);
}

Mesh Polygonise(std::span<const Primitive> primitives, const Settings& settings)
{
    Polygoniser polygoniser;
    Mesh mesh;
    polygoniser.Polygonise(primitives, settings, mesh);
    return mesh;
}

PolygoniserWith::PolygoniserWith(const Kernels& kernels) : pipeline_(std::make_unique<Pipeline>(kernels)) {}

PolygoniserWith::~PolygoniserWith() = default;

void PolygoniserWith::Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh)
{
    pipeline_->Polygonise(primitives, settings, mesh);
}

} // namespace edmetaball
