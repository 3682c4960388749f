// The state of the one random generator, shared only between the generator
// and the test helpers that read or set it.
#pragma once

#include <cstdint>

extern uint32_t RandomSeed; // 0 at load, never reseeded by the product
