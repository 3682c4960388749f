/*
 * Turns raw settings and primitives into usable numbers and sums the field by brute force. FieldAt
 * takes its reach and its skipping rule from ReachFactor and Contributes, so both rest on the
 * clamped threshold.
 */
#include "Field.h"

#include <algorithm>
#include <cmath>

namespace edmetaball {

namespace {

float Usable(float value, float low, float high, float fallback)
{
    // std::clamp would hand a NaN straight back, since its comparisons with the bounds fail;
    // infinities need no test and land on a bound.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}

} // namespace

float UsableThreshold(float threshold)
{
    return Usable(threshold, kMinThreshold, kMaxThreshold, kDefaultThreshold);
}

float UsableResolution(float resolution)
{
    return Usable(resolution, kMinResolution, kMaxResolution, kDefaultResolution);
}

double ReachFactor(float threshold)
{
    // The default 27/64 has cube root 3/4, giving 1 / sqrt(1/4) = 2. Clamping to at most 0.8 keeps
    // the square root's argument above zero.
    return 1.0 / std::sqrt(1.0 - std::cbrt(static_cast<double>(UsableThreshold(threshold))));
}

bool Contributes(const Primitive& primitive, double reachFactor)
{
    const double radius = primitive.radius;
    // Negated so that a NaN radius fails too.
    if (!(radius > 0.0) || !std::isfinite(radius))
        return false;
    const double reach = radius * reachFactor;
    for (const float c : {primitive.centre.x, primitive.centre.y, primitive.centre.z}) {
        if (!std::isfinite(c) || std::abs(static_cast<double>(c)) + reach > kMaxCoordinate)
            return false;
    }
    return true;
}

float RadiusFromSize(Vec3 size)
{
    for (const float s : {size.x, size.y, size.z}) {
        if (!(s > 0.0f) || !std::isfinite(s))
            return 0.0f;
    }
    // In double, three large floats multiply without overflow; size (1, 1, 8) gives 0.5 * 2 = 1.
    const double product = static_cast<double>(size.x) * size.y * size.z;
    return static_cast<float>(0.5 * std::cbrt(product));
}

double FieldAt(std::span<const Primitive> primitives, const Settings& settings, Vec3 point)
{
    const double factor = ReachFactor(settings.threshold);
    double sum = 0.0;
    for (const Primitive& p : primitives) {
        if (!Contributes(p, factor))
            continue;
        const double dx = static_cast<double>(point.x) - p.centre.x;
        const double dy = static_cast<double>(point.y) - p.centre.y;
        const double dz = static_cast<double>(point.z) - p.centre.z;
        const double reach = p.radius * factor;
        const double t = 1.0 - (dx * dx + dy * dy + dz * dz) / (reach * reach);
        if (t > 0.0)
            sum += t * t * t;
    }
    return sum;
}

} // namespace edmetaball
