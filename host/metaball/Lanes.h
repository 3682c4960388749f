// Lanes.h — W floats side by side as one value, for the loops over a
// block's points and a block's edges.
//
// GCC's and Clang's vector types: the arithmetic, comparisons and selects
// are element by element, each lane exactly the scalar IEEE operation (no
// multiply-add is fused: the library is built with -ffp-contract=off), so
// a value does not depend on its lane, on W, nor on the instruction set.
// The loops are templates over W, built for SSE2 (the baseline of x86-64)
// with W = 4 and for AVX2 with W = 8, each the width of the machine's
// registers (wider vectors than the registers are split badly by the
// compiler). Everything here is inlined into its caller, so it takes the
// caller's instruction set. Data the loops read is padded to whole chunks
// of kLanes, the widest W.
#pragma once

#include "LaneWidth.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace edmetaball {

template <int W>
struct Lanes {
    static_assert(kLanes % W == 0);
    // (typedef: GCC drops a dependent vector_size on an alias declaration)
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
    typedef std::int32_t Ints __attribute__((vector_size(W * sizeof(std::int32_t))));
    using Mask = Ints; // a comparison's result: all bits set in the lanes where it holds
};

template <class Floats>
[[gnu::always_inline]] inline Floats Splat(float value)
{
    return Floats{} + value;
}

template <class Vector, class Element>
[[gnu::always_inline]] inline Vector Load(const Element* from)
{
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class Vector, class Element>
[[gnu::always_inline]] inline void Store(Element* to, Vector v)
{
    std::memcpy(to, &v, sizeof v);
}

template <class Mask, class Floats>
[[gnu::always_inline]] inline Floats Select(Mask where, Floats yes, Floats no)
{
    return where ? yes : no;
}

template <class Floats>
[[gnu::always_inline]] inline Floats Max(Floats a, Floats b)
{
    return a > b ? a : b;
}

template <class Floats>
[[gnu::always_inline]] inline Floats Min(Floats a, Floats b)
{
    return a < b ? a : b;
}

template <class Floats>
[[gnu::always_inline]] inline Floats Sqrt(Floats v)
{
    Floats r;
    for (std::size_t l = 0; l < sizeof v / sizeof v[0]; ++l)
        r[l] = std::sqrt(v[l]);
    return r;
}

template <class Mask>
[[gnu::always_inline]] inline bool Any(Mask m)
{
    std::int32_t any = 0;
    for (std::size_t l = 0; l < sizeof m / sizeof m[0]; ++l)
        any |= m[l];
    return any != 0;
}

} // namespace edmetaball
