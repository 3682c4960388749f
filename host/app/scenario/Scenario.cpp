/*
 * Sorts placement keys into separate location and rotation stops, then finds the value at a frame
 * by binary search and linear blending.
 */
#include "Scenario.h"

#include <algorithm>

namespace edhost {

namespace {

TVec3f Between(const TVec3f& a, const TVec3f& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

} // namespace

PlacementTrack PlacementTrack::FromKeys(std::vector<PlacementKeyDef> keys)
{
    PlacementTrack track;
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    for (const PlacementKeyDef& key : keys) {
        if (key.location)
            track.locations_.emplace_back(key.frame, *key.location);
        if (key.rotationDegrees)
            track.rotations_.emplace_back(key.frame, *key.rotationDegrees);
    }
    // The move comes last because the loop above still reads the keys.
    track.keys = std::move(keys);
    return track;
}

std::optional<TVec3f> PlacementTrack::ValueAt(const std::vector<Stop>& stops, int frame)
{
    const auto after =
        std::partition_point(stops.begin(), stops.end(), [frame](const Stop& s) { return s.first <= frame; });
    if (after == stops.begin())
        return std::nullopt;
    const Stop& before = *(after - 1);
    if (after == stops.end() || before.first == frame)
        return before.second;
    // The divisor is at least 1, since the stop before is at or below this frame and the one after
    // is above it. Stops at frames 10 and 20 asked for frame 15 give t = 5 / 10 = 0.5, halfway.
    const float t = float(frame - before.first) / float(after->first - before.first);
    return Between(before.second, after->second, t);
}

std::optional<TVec3f> PlacementTrack::LocationAt(int frame) const
{
    return ValueAt(locations_, frame);
}

std::optional<TVec3f> PlacementTrack::RotationDegreesAt(int frame) const
{
    return ValueAt(rotations_, frame);
}

} // namespace edhost
