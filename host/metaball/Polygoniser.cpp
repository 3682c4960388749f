#include "BlockField.h"
#include "BlockGrid.h"
#include "BlockMesher.h"
#include "Metaballs.h"

namespace edmetaball {

struct Polygoniser::Work {
    BlockGrid grid;
    BlockField field;
    BlockMesher mesher;
};

Polygoniser::Polygoniser() : work_(std::make_unique<Work>()) {}

Polygoniser::~Polygoniser() = default;

void Polygoniser::Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh)
{
    Work& w = *work_;
    w.mesher.Begin(mesh);
    const bool any = w.grid.Build(primitives, settings);
    mesh.cellSize = any ? w.grid.cell : 0.0;
    mesh.coarsened = any && w.grid.coarsened;
    // Blocks added while meshing (neighbours holding shared edges) have no
    // balls and no surface: the count taken first covers every block that can.
    const auto count = static_cast<std::int32_t>(w.grid.blocks.size());
    for (std::int32_t i = 0; i < count; ++i) {
        if (w.field.Evaluate(w.grid, w.grid.blocks[i]))
            w.mesher.AddBlock(w.grid, i, w.field, mesh);
    }
}

Mesh Polygonise(std::span<const Primitive> primitives, const Settings& settings)
{
    Polygoniser polygoniser;
    Mesh mesh;
    polygoniser.Polygonise(primitives, settings, mesh);
    return mesh;
}

} // namespace edmetaball
