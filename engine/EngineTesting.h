// EngineTesting — for tests only; the product never calls these.
#pragma once

#include <cstdint>

// Puts the engine back to its load-time state: frees the pool and deletes the
// list, frees the forces, zeroes Settings, every handle, reference and flag,
// the captured materials and the random state, clears the hooks. The host's
// scene is left alone (reset it first with tsxhost::ResetScene()).
void ResetEngineForTesting();
uint32_t RandomStateForTesting();
void SetRandomStateForTesting(uint32_t state);
