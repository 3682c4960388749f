/*
 * Fits a straight line per axis through the host's scales for sizes 1 and 2 and evaluates it for
 * any size.
 */
#include "NodeScale.h"

namespace edexport {

NodeScale NodeScale::Of(tsxHANDLE object)
{
    const TVec3f one = tsxhost::ScaleForSize(object, {1, 1, 1});
    const TVec3f two = tsxhost::ScaleForSize(object, {2, 2, 2});
    NodeScale scale;
    // Extent 4: scales 0.25 and 0.5 give factor 0.25, offset 0; a flat axis gives 0 and 1.
    scale.factor_ = {two.x - one.x, two.y - one.y, two.z - one.z};
    scale.offset_ = {one.x - scale.factor_.x, one.y - scale.factor_.y, one.z - scale.factor_.z};
    return scale;
}

Float3 NodeScale::For(const TVec3f& size, bool visible) const
{
    if (!visible)
        return {0.0f, 0.0f, 0.0f};
    return ToGltfScale(
        {offset_.x + factor_.x * size.x, offset_.y + factor_.y * size.y, offset_.z + factor_.z * size.z});
}

} // namespace edexport
