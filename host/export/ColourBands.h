// ColourBands — colour over life for players that ignore
// KHR_animation_pointer (the "colour bands" mode, ExportOptions::colours).
//
// Every player plays node transforms, so the colour changes through them:
// a particle whose material animates gets no mesh of its own; instead its
// node gets one child node per colour it takes, each child drawing the
// particle's geometry with one shared material of that colour (a band),
// and STEP scale keys show the child of the colour in force (scale 1) and
// hide the others (scale 0). The particle's own node keeps its placement
// and visibility channels, which its children follow. The host changes a
// colour at once, so the picture is the one the pointer animation gives.
//
// A recording's materials take the few colours of the captured materials
// A, B and C. Where the animated colours are more than kMaxBands, they are
// put on a coarser grid of levels per channel, the finest that leaves at
// most kMaxBands colours.
#pragma once

#include "MaterialTable.h"
#include "MeshTable.h"
#include "TsxHost.h"

#include <vector>

namespace edexport {

class ColourBands {
public:
    static constexpr int kMaxBands = 32;

    // `colours`: every colour that the animated materials take.
    explicit ColourBands(const std::vector<TColorRGBA>& colours);

    TColorRGBA Band(const TColorRGBA& colour) const;
    int Levels() const { return levels_; }

private:
    int levels_ = 256;
};

// The slots of one object's geometry: each a material of its own that
// stays (`material`), or one whose colour animates (`keys`).
struct BandedSlot {
    int material = -1;
    std::vector<tsxhost::MaterialKey> keys; // non-empty: animated
};

// Adds the band children of node `parent` (whose mesh stays -1) to
// `children`, numbered from `firstIndex`.
void PlanBandChildren(PlanBuilder& builder, MeshTable& meshes, MaterialTable& materials, const ColourBands& bands,
                      int geometry, const std::vector<BandedSlot>& slots, NodePlan& parent,
                      std::vector<NodePlan>& children, int firstIndex);

} // namespace edexport
