#include "Scenario.h"

namespace edhost {

namespace {

using Pick = std::optional<TVec3f> PlacementKeyDef::*;

TVec3f Between(const TVec3f& a, const TVec3f& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

std::optional<TVec3f> ValueAt(const std::vector<PlacementKeyDef>& keys, Pick quantity, int frame)
{
    const PlacementKeyDef* before = nullptr;
    for (const PlacementKeyDef& key : keys) {
        if (!(key.*quantity))
            continue;
        if (key.frame <= frame) {
            before = &key;
            continue;
        }
        if (before == nullptr)
            return std::nullopt;
        const float t = float(frame - before->frame) / float(key.frame - before->frame);
        return Between(*(before->*quantity), *(key.*quantity), t);
    }
    if (before == nullptr)
        return std::nullopt;
    return before->*quantity;
}

} // namespace

std::optional<TVec3f> PlacementTrack::LocationAt(int frame) const
{
    return ValueAt(keys, &PlacementKeyDef::location, frame);
}

std::optional<TVec3f> PlacementTrack::RotationDegreesAt(int frame) const
{
    return ValueAt(keys, &PlacementKeyDef::rotationDegrees, frame);
}

} // namespace edhost
