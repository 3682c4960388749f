// Kernels.h — the loops that take most of a frame's time, each built twice:
// for SSE2, the baseline of x86-64, four lanes at a time, and for AVX2,
// eight, where the machine has it (picked once, from the machine). Both
// builds give bit for bit the same results: every lane does the scalar IEEE
// operations in the same order, nothing is fused, and no lane depends on
// another. So which one runs never shows in the output (the tests compare
// them), and the output stays the same on every x86-64 machine.
#pragma once

#include "Metaballs.h"

#include <memory>
#include <span>
#include <vector>

namespace edmetaball {

struct Block;
struct BlockGrid;
class BlockField;
struct PendingEdges;
struct FarVertex;

struct Kernels {
    const char* name;
    // Adds each of the block's balls, in order, to the field at the block's
    // points (`values`, zeroed; BlockField.cpp).
    void (*sumBalls)(const BlockGrid& grid, const Block& block, float* values);
    // Places the vertices of `edges` at `out` (VertexPlacement.cpp); `far`
    // is working memory.
    void (*placeEdges)(const BlockGrid& grid, const Block& block, const BlockField& field, const PendingEdges& edges,
                       std::vector<FarVertex>& far, Vertex* out);

    static const Kernels& Baseline();
    // Null where the machine lacks AVX2.
    static const Kernels* Wide();
    static const Kernels& ForThisMachine();
};

struct Pipeline;

// A Polygoniser that runs the given kernels (the tests compare the builds).
class PolygoniserWith {
public:
    explicit PolygoniserWith(const Kernels& kernels);
    ~PolygoniserWith();
    PolygoniserWith(const PolygoniserWith&) = delete;
    PolygoniserWith& operator=(const PolygoniserWith&) = delete;

    void Polygonise(std::span<const Primitive> primitives, const Settings& settings, Mesh& mesh);

private:
    std::unique_ptr<Pipeline> pipeline_;
};

// The kernels' two builds (defined with the units they belong to).
void SumBallsBaseline(const BlockGrid& grid, const Block& block, float* values);
void SumBallsWide(const BlockGrid& grid, const Block& block, float* values);
void PlaceEdgesBaseline(const BlockGrid& grid, const Block& block, const BlockField& field, const PendingEdges& edges,
                        std::vector<FarVertex>& far, Vertex* out);
void PlaceEdgesWide(const BlockGrid& grid, const Block& block, const BlockField& field, const PendingEdges& edges,
                    std::vector<FarVertex>& far, Vertex* out);

// Builds a function for AVX2. On x86 only; elsewhere the wide builds are
// plain code that is never chosen.
#if defined(__x86_64__) || defined(__i386__)
#define EDMETABALL_X86 1
#define EDMETABALL_WIDE [[gnu::target("avx2")]]
#else
#define EDMETABALL_X86 0
#define EDMETABALL_WIDE
#endif

} // namespace edmetaball
