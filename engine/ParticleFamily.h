// ParticleFamily — the kinds of particle, in the order the panel's family
// list shows them. Settings.Family and a particle's Kind hold the code as a
// plain 32-bit integer (the panel writes the list's index there), so the enum
// is only a name for each code; FamilyCode gives the integer.
#pragma once

#include <cstdint>

enum class ParticleFamily : int32_t {
    Metaballs = 0,
    Planes = 1,
    Pyramids = 2,
    Cubes = 3,
    Spheres = 4,
    Custom = 5,
};

constexpr int32_t FamilyCode(ParticleFamily family)
{
    return static_cast<int32_t>(family);
}

constexpr bool IsFamily(int32_t code, ParticleFamily family)
{
    return code == FamilyCode(family);
}
