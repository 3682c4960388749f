/*
 * Places each drop in closed form from its launch speed, tilt, turn and age, with no stepping
 * through time. One seeded generator feeds all the draws, five per drop in a fixed order, so
 * reordering them changes the cloud for a given seed. A smaller count yields the first drops of a
 * larger one.
 */
#include "FountainCloud.h"

#include <cmath>
#include <numbers>

namespace {

// splitmix64: the same numbers on every machine and compiler.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}
    double Uniform(double low, double high)
    {
        state_ += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // The top 53 bits fill a double exactly, giving a fraction from 0 up to but excluding 1.
        return low + (high - low) * static_cast<double>(z >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t state_;
};

constexpr double kEmitterHeight = 0.41;
constexpr double kGravity = 4.0;
constexpr double kConeHalfAngle = 25.0 * std::numbers::pi / 180.0;

} // namespace

std::vector<edmetaball::Primitive> FountainCloud(int count, std::uint64_t seed, float smallest, float largest)
{
    Numbers numbers(seed);
    std::vector<edmetaball::Primitive> cloud;
    // A negative count would become a huge size here and throw.
    cloud.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double speed = numbers.Uniform(3.4, 4.4);
        // The root spreads drops evenly across the cone instead of crowding its axis: a draw of
        // 0.25 gives 12.5 degrees.
        const double tilt = kConeHalfAngle * std::sqrt(numbers.Uniform(0.0, 1.0));
        const double turn = numbers.Uniform(0.0, 2.0 * std::numbers::pi);
        const double up = speed * std::cos(tilt);
        const double out = speed * std::sin(tilt);
        // Flight ends back at the ground: z = h + up t − g t² / 2 = 0.
        const double flight = (up + std::sqrt(up * up + 2.0 * kGravity * kEmitterHeight)) / kGravity;
        const double age = numbers.Uniform(0.0, flight * 0.97);
        // A slow swirl turns the spray as it rises.
        const double swirl = turn + 0.3 * age;
        edmetaball::Primitive p;
        p.centre.x = static_cast<float>(out * age * std::cos(swirl));
        p.centre.y = static_cast<float>(out * age * std::sin(swirl));
        p.centre.z = static_cast<float>(kEmitterHeight + up * age - 0.5 * kGravity * age * age);
        // Sizes are diameters, so 0.15 gives radius 0.075; equal bounds still use up a draw.
        p.radius = static_cast<float>(0.5 * numbers.Uniform(smallest, largest));
        cloud.push_back(p);
    }
    return cloud;
}
