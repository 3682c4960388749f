/*
 * Holds the two kernel builds as function-local statics and picks between them by asking the
 * processor, so the references handed out stay valid while the program runs.
 */
#include "Kernels.h"

namespace edmetaball {

const Kernels& Kernels::Baseline()
{
    static const Kernels kernels{"sse2", SumBallsBaseline, PlaceEdgesBaseline};
    return kernels;
}

const Kernels* Kernels::Wide()
{
#if EDMETABALL_X86
    static const Kernels kernels{"avx2", SumBallsWide, PlaceEdgesWide};
    // Asked once; later calls reuse the answer.
    static const bool supported = [] {
        __builtin_cpu_init(); // in case this runs before the library's constructors
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& Kernels::ForThisMachine()
{
    const Kernels* wide = Wide();
    return wide != nullptr ? *wide : Baseline();
}

} // namespace edmetaball
