// Field.h — the field one primitive adds, and the group's settings made safe.
//
// A primitive of radius r with reach R adds w(d² / R²) at distance d, where
// w(q) = (1 − q)³ for q < 1 and 0 beyond: smooth (its first and second
// derivatives vanish at the reach, so neighbours blend without a crease),
// cheap (no square root), and of finite reach. R is chosen from the
// threshold T so that w(r² / R²) = T: a lone primitive's surface is exactly
// its sphere.
#pragma once

#include "Metaballs.h"

namespace edmetaball {

inline float Falloff(float q)
{
    const float t = 1.0f - q;
    return t > 0.0f ? t * t * t : 0.0f;
}

// The settings clamped into their ranges, a non-number replaced by its default.
float UsableThreshold(float threshold);
float UsableResolution(float resolution);

// R / r for a threshold: 1 / sqrt(1 − ∛T).
double ReachFactor(float threshold);

// Whether a primitive adds anything, under the rules of Primitive.
bool Contributes(const Primitive& primitive, double reachFactor);

} // namespace edmetaball
