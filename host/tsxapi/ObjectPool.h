// ObjectPool — where the scene's objects and materials live: carved out of
// chunks by size class, a freed one on a free list for the next of its
// size, rather than one allocation each from the heap (a pool of 10,000
// particles makes 20,000 of them). When the last goes, the chunks go back to
// the system. With AddressSanitizer every object comes from the heap, where
// the sanitizer sees each one.
#pragma once

#include <cstddef>

namespace tsxhost::internal::ObjectPool {

void* Allocate(std::size_t bytes);
void Release(void* block, std::size_t bytes) noexcept;
// Objects alive in the pool's chunks.
std::size_t LiveCount();

} // namespace tsxhost::internal::ObjectPool

namespace tsxhost::internal {

// Objects of a class deriving from this come from the pool; they must be
// deleted through their own type.
struct Pooled {
    static void* operator new(std::size_t bytes) { return ObjectPool::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { ObjectPool::Release(block, bytes); }
};

} // namespace tsxhost::internal
