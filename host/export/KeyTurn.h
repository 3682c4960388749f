// KeyTurn — the turns of placement keys as unit quaternions in glTF's frame.
//
// The one place where a key's rotation becomes glTF's quaternion: the
// exporter asks nothing else of a key's turn. The host gives each key's
// turn as a unit quaternion (made from the matrix a turned node keeps, or
// from the Euler angles of one that was set), so only the axes change here.
//
// The file keeps rotations as 16-bit components, whose step (1/32767) is a
// hundred times coarser than the host's single-precision error.
#pragma once

#include "AxisChange.h"
#include "TsxHost.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace edexport {

// turns[i]: the turn of keys[i] in glTF's frame.
void KeyTurns(const tsxhost::TurnKey* keys, std::size_t count, Float4* turns);
// The same of turns as the host gives them (x, y, z, w).
void KeyTurns(const std::array<float, 4>* hostTurns, std::size_t count, Float4* turns);

// A unit quaternion as glTF's normalised signed shorts (c * 32767, rounded),
// one or `count` of them (packed: 4 * count shorts).
std::array<std::int16_t, 4> PackTurn(const Float4& q);
void PackTurns(const Float4* turns, std::size_t count, std::int16_t* packed);
// And back, as a player reads it: max(c / 32767, -1).
Float4 UnpackTurn(const std::array<std::int16_t, 4>& packed);

} // namespace edexport
