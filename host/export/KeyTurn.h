// KeyTurn — the turns of placement keys as unit quaternions in glTF's frame.
//
// The one place where a key's rotation becomes a quaternion: the exporter
// asks nothing else of a key's turn. Today the host gives a key's rotation
// as Euler angles (radians about world x, then y, then z); a host that
// keeps each key's turn as a matrix can answer here with a quaternion made
// from that matrix instead, and nothing else in the exporter changes.
//
// A recording has millions of keys, so they are turned eight at a time,
// in single precision: the file keeps rotations as 16-bit components,
// whose step (1/32767) is a hundred times coarser than the error here.
#pragma once

#include "AxisChange.h"
#include "TsxHost.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace edexport {

// turns[i]: the turn of keys[i]; a non-finite rotation is no turn.
void KeyTurns(const tsxhost::PlacementKey* keys, std::size_t count, Float4* turns);

// A unit quaternion as glTF's normalised signed shorts (c * 32767, rounded),
// one or `count` of them (packed: 4 * count shorts).
std::array<std::int16_t, 4> PackTurn(const Float4& q);
void PackTurns(const Float4* turns, std::size_t count, std::int16_t* packed);
// And back, as a player reads it: max(c / 32767, -1).
Float4 UnpackTurn(const std::array<std::int16_t, 4>& packed);

} // namespace edexport
