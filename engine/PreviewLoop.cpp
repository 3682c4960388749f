// The live preview: the particle system runs in the host's viewports, paced
// to the base frame rate, until the panel's Stop clears Running. Nothing goes
// into the host's animation.
#include "ColorRamp.h"
#include "ForceApplication.h"
#include "LoopPacing.h"
#include "Particle.h"
#include "ParticleCore.h"
#include "ParticleNode.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The colour ramp runs in 32-bit signed integers and wraps each channel to a
// byte, so a particle coloured in the frame that killed it (Age = LifeSpan + 1)
// shows the ramp carried one step past EndColor. With LifeSpan 0 there is no
// ramp to follow: such a particle has just died in its first step, and it
// shows EndColor instead of dividing by zero.
#if defined(__SSE2__)
// A colour's four channels as four 32-bit lanes.
__m128i ColorLanes(const TColorRGBA& color)
{
    uint32_t bytes;
    std::memcpy(&bytes, &color, sizeof bytes);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero);
}

// The four channels at once, in the lanes of one register: the products as
// 32-bit wrapping multiplications (the low halves of unsigned 64-bit
// products, which are the signed ones' low halves too), two packed
// divisions where there were four, the same quotients (a quotient of 2^31,
// from INT32_MIN / -1, comes out as INT32_MIN either way), and each sum cut
// to its byte before the packing, so that it wraps rather than saturates.
TColorRGBA RampColor(int32_t age, int32_t lifeSpan)
{
    if (lifeSpan == 0)
        return Settings.EndColor;
    const __m128i start = ColorLanes(Settings.StartColor);
    const __m128i difference = _mm_sub_epi32(ColorLanes(Settings.EndColor), start);
    const __m128i ages = _mm_set1_epi32(age);
    const __m128i even = _mm_mul_epu32(difference, ages);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(difference, 32), ages);
    const __m128i products = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    const __m128d divisor = _mm_set1_pd(static_cast<double>(lifeSpan));
    const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(products), divisor));
    const __m128i high = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(products, 0x0E)), divisor));
    const __m128i sums = _mm_and_si128(_mm_add_epi32(start, _mm_unpacklo_epi64(low, high)), _mm_set1_epi32(0xFF));
    const __m128i zero = _mm_setzero_si128();
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sums, zero), zero)));
    TColorRGBA color;
    std::memcpy(&color, &packed, sizeof color);
    return color;
}
#else
uint8_t RampChannel(uint8_t start, uint8_t end, int32_t age, int32_t lifeSpan)
{
    if (lifeSpan == 0)
        return end;
    const int64_t difference = int64_t{end} - int64_t{start};
    const auto product = static_cast<int32_t>(difference * age); // wraps as 32-bit
    const int32_t step = TruncatingQuotient(product, lifeSpan);
    return static_cast<uint8_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(step));
}

TColorRGBA RampColor(int32_t age, int32_t lifeSpan)
{
    const TColorRGBA& a = Settings.StartColor;
    const TColorRGBA& b = Settings.EndColor;
    return TColorRGBA{RampChannel(a.red, b.red, age, lifeSpan), RampChannel(a.green, b.green, age, lifeSpan),
                      RampChannel(a.blue, b.blue, age, lifeSpan), RampChannel(a.alpha, b.alpha, age, lifeSpan)};
}
#endif

// One particle's frame. `emitterAt` holds the emitter's current location,
// `delta` its motion since the previous frame.
void PreviewParticle(TParticleBase* p, TLoopPacing& pacing, TVec3f& emitterAt, TVec3f& delta)
{
    TakeFrameSettings(p);
    // Dead particles follow too, so the whole cloud moves rigidly.
    tsxAddVec3f(&p->Position, &delta);
    if (!p->Alive) {
        if (!TakeBirth(pacing))
            return;
        EmitParticle(p);
    }
    const tsxGNODE node = NodeOf(p);
    p->Step();
    p->Force = ZeroVector;
    p->Acceleration = ZeroVector;
    // Step has just placed the node afresh, so the turn does not compound.
    TurnAboutAxis(node, emitterAt, p);
    // The material lookups change nothing, so they are made only when the
    // ramp will use them.
    if (ColorRampOn()) {
        if (const tsxMATERIAL material = MaterialOfNode(node)) {
            TColorRGBA color = RampColor(p->Age, p->LifeSpan);
            tsxMaterialSetColor(material, &color);
        }
    }
    // What the forces add is integrated one frame later; they act on a
    // particle its step has just killed as well.
    ApplyForces(p);
}

void PreviewFrame(TLoopPacing& pacing, TVec3f& previousLocation)
{
    pacing.Allowance += Settings.Rate;
    TVec3f location = previousLocation;
    tsxGNodeGetLocation(Emitter, &location);
    TVec3f delta = location;
    tsxSubVec3f(&delta, &previousLocation);
    previousLocation = location;
    // The panel may rebuild the pool between frames: take its length anew.
    const std::size_t count = ParticleList ? ParticleList->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (TParticleBase* p = (*ParticleList)[i])
            PreviewParticle(p, pacing, previousLocation, delta);
    }
    FinishFrame(pacing);
}

} // namespace

// Any failure ends the preview quietly where it got; Running keeps its value.
void PreviewLoop()
{
    try {
        TLoopPacing pacing;
        StartPacing(pacing);
        TVec3f previousLocation = ZeroVector;
        tsxGNodeGetLocation(Emitter, &previousLocation);
        Running = true;
        while (Running)
            PreviewFrame(pacing, previousLocation);
    } catch (...) {
    }
}
