#include "TickCount.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Headless hosts ask for the simulated clock through the process environment
// before they load the module: the module carries its own copy of this clock,
// out of the host's reach, and exports nothing but its four entry points.
edplatform::ClockMode InitialMode()
{
    const char* wanted = std::getenv("EMBERDRIFT_CLOCK");
    if (wanted != nullptr && std::strcmp(wanted, "simulated") == 0)
        return edplatform::ClockMode::Simulated;
    return edplatform::ClockMode::Real;
}

struct Clock {
    edplatform::ClockMode mode = InitialMode();
    uint32_t simulatedTicks = 0;
};

Clock& TheClock()
{
    static Clock clock;
    return clock;
}

uint32_t RealTicks()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Only the low 32 bits count: callers subtract readings in unsigned
    // arithmetic, which stays right across the wrap every 49.7 days.
    return static_cast<uint32_t>(ms);
}

} // namespace

uint32_t GetTickCount()
{
    Clock& clock = TheClock();
    if (clock.mode == edplatform::ClockMode::Real)
        return RealTicks();
    return clock.simulatedTicks++;
}

namespace edplatform {

void SetClockMode(ClockMode mode)
{
    TheClock().mode = mode;
}

ClockMode GetClockMode()
{
    return TheClock().mode;
}

void SetSimulatedTicks(uint32_t ticks)
{
    TheClock().simulatedTicks = ticks;
}

} // namespace edplatform
