// FloatControl — the processor's floating-point control state.
// The plug-in runs with every floating-point exception masked, so that a
// division by zero yields an infinity or a not-a-number instead of a fault,
// with rounding to nearest (ties to even). On x86 both units are set: the
// SSE unit (MXCSR), which does the float and double work, and the x87 unit,
// which does the long double work.
#pragma once

#include <cstdint>

namespace edplatform {

// x87: all six exceptions masked, 64-bit significand, round to nearest,
// infinity control set.
inline constexpr uint16_t PluginX87ControlWord = 0x133F;
// Bit 6 of the x87 control word is reserved and reads back as 1 on x86-64
// processors, whatever was loaded; compare control words without it.
inline constexpr uint16_t X87ReservedBits = 0x0040;
// SSE: all six exceptions masked, round to nearest, no flush-to-zero,
// no denormals-are-zero, no pending flags.
inline constexpr uint32_t PluginMxcsr = 0x1F80;

// Clears the pending exception flags of both units.
void ClearFloatExceptions();
// The load-time state of the plug-in: flags cleared, then both control
// words set as above. Changes nothing else.
void SetPluginFloatState();

// Raw access, on x86 targets; elsewhere the reads give the plug-in values
// and the writes only clear the flags.
uint32_t ReadMxcsr();
void WriteMxcsr(uint32_t value);
uint16_t ReadX87ControlWord();
void WriteX87ControlWord(uint16_t value);

} // namespace edplatform
