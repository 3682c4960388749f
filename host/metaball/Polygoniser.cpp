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
    for (const std::int32_t i : w.grid.order) {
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
