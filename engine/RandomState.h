// The state of the one random generator. Only the generator's inline draws
// (ParticleCore.h) and the test helpers that read or set it use it.
#pragma once

#include <cstdint>

extern uint32_t RandomSeed; // 0 at load, never reseeded by the product
