// TickCount — the system's millisecond tick counter, 32 bits, wrapping.
// Interactive runs read the real clock; headless runs and tests use the
// simulated clock, which advances by one millisecond each time it is read,
// so that a busy wait on it paces frames exactly as the real clock would,
// deterministically and at machine speed.
#pragma once

#include <cstdint>

uint32_t GetTickCount();

namespace edplatform {

enum class ClockMode { Real, Simulated };

void SetClockMode(ClockMode mode);
ClockMode GetClockMode();
// Sets the simulated clock's current reading (for instance just below the
// 32-bit wrap). The next GetTickCount returns `ticks`.
void SetSimulatedTicks(uint32_t ticks);

} // namespace edplatform
