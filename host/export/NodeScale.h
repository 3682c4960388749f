// NodeScale — the glTF scale of a node for a given host size.
//
// The host scales a node's local geometry per axis so that its extent equals
// the node's size: scale = size / extent, or 1 along an axis where the
// geometry is flat. That rule is affine in the size, so two questions to the
// host per object give it for every key, instead of one host call per key.
#pragma once

#include "AxisChange.h"
#include "TsxHost.h"

namespace edexport {

class NodeScale {
public:
    static NodeScale Of(tsxHANDLE object);

    // The scale in glTF's frame; zero for a hidden node.
    Float3 For(const TVec3f& size, bool visible) const;

private:
    TVec3f offset_{}; // scale = offset + factor * size, per axis
    TVec3f factor_{};
};

} // namespace edexport
