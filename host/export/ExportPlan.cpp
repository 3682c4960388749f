/*
 * Turns a plan's element counts into byte offsets and measures a .glb against its 32-bit limit.
 * LayOut sizes accessors through ElementBytes and rounds each view up to 4 bytes, so binaryLength
 * is a multiple of 4. FitsGlb relies on that and pads just the JSON length.
 */
#include "ExportPlan.h"

#include <limits>
#include <string>

namespace edexport {

std::size_t ElementBytes(AccessorKind kind)
{
    switch (kind) {
    case AccessorKind::Positions:
    case AccessorKind::Normals:
    case AccessorKind::Vec3:
        return 12;
    case AccessorKind::Indices16:
        return 2;
    case AccessorKind::Indices32:
    case AccessorKind::Times:
        return 4;
    case AccessorKind::Colours:
        return 16;
    case AccessorKind::Turns:
        return 8;
    case AccessorKind::Flags:
        return 1;
    }
    return 0;
}

namespace {

std::uint64_t Aligned4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

} // namespace

void LayOut(ExportPlan& plan)
{
    // Emptied first, so laying the same plan out twice does not list an accessor twice.
    for (ViewPlan& view : plan.views)
        view.accessors.clear();
    // The view of an accessor must be set by now: the default -1 would index far outside
    // plan.views.
    for (std::size_t i = 0; i < plan.accessors.size(); ++i)
        plan.views[std::size_t(plan.accessors[i].view)].accessors.push_back(int(i));
    std::uint64_t at = 0;
    for (ViewPlan& view : plan.views) {
        // Every component is at most 4 bytes wide: 4-byte aligned offsets
        // suit them all, and glTF asks them of vertex attributes.
        std::uint64_t length = 0;
        for (int index : view.accessors) {
            AccessorPlan& accessor = plan.accessors[std::size_t(index)];
            // Three Indices16 take 6 bytes; two Times after them start at 8, not 6, and the view's
            // length becomes 16.
            length = Aligned4(length);
            accessor.offset = length;
            length += accessor.count * ElementBytes(accessor.kind);
        }
        view.offset = at;
        view.length = Aligned4(length);
        at += view.length;
    }
    plan.binaryLength = at;
}

bool FitsGlb(std::uint64_t jsonLength, std::uint64_t binaryLength, std::string& reason)
{
    constexpr std::uint64_t kHeaders = 12 + 8 + 8;
    // A JSON of 101 bytes counts as 104: with 16 binary bytes the total is 28 + 104 + 16 = 148.
    const std::uint64_t total = kHeaders + Aligned4(jsonLength) + binaryLength;
    if (total <= std::numeric_limits<std::uint32_t>::max())
        return true;
    reason =
        "the recording is too large for a .glb file (" + std::to_string(total) +
        " bytes or more; a .glb holds at most 4 GiB): write it as .gltf, whose data goes to a .bin file of any size";
    return false;
}

} // namespace edexport
