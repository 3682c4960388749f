// FountainCloud.h — metaball primitives where a fountain's particles are at
// one moment: thrown up from a pedestal in a cone, falling back under
// gravity, spread over their ages, so that the young ones crowd and merge
// over the emitter while the old ones fly apart as drops. Sizes 0.1 to 0.2.
#pragma once

#include "Metaballs.h"

#include <cstdint>
#include <vector>

inline constexpr float kFountainSize = 0.15f;

std::vector<edmetaball::Primitive> FountainCloud(int count, std::uint64_t seed = 1, float smallest = kFountainSize,
                                                 float largest = kFountainSize);
