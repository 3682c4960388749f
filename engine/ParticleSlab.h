// ParticleSlab — where particle objects live. Every frame walks the whole
// pool and touches every particle; carved side by side out of slabs, rather
// than scattered among the host's own allocations, a pool's particles share
// cache lines and pages, and the walk runs at the speed of memory instead of
// at the speed of its misses.
//
// A block that is freed goes on a free list for the next particle. When the
// last particle is freed the slabs go back to the system, so the next pool
// (every Start and Record builds one) is laid out in creation order again.
// Objects larger than a block, and every object in a build with
// AddressSanitizer, come from the ordinary heap, where the sanitizer sees
// each one on its own.
#pragma once

#include <cstddef>

namespace ParticleSlab {

// The largest particle class fits: Particle.cpp checks.
constexpr std::size_t kBlockBytes = 160;
constexpr std::size_t kBlocksPerSlab = 256;

void* Allocate(std::size_t bytes);
void Release(void* block, std::size_t bytes) noexcept;

// Whether particle objects are carved from slabs in this build.
bool Enabled();
// The particle objects alive now in slabs.
std::size_t LiveCount();

} // namespace ParticleSlab
