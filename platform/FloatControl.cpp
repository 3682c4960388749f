#include "FloatControl.h"

#include <cfenv>

namespace edplatform {

#if defined(__x86_64__) || defined(__i386__)

uint32_t ReadMxcsr()
{
    uint32_t value = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(value));
    return value;
}

void WriteMxcsr(uint32_t value)
{
    __asm__ volatile("ldmxcsr %0" : : "m"(value));
}

uint16_t ReadX87ControlWord()
{
    uint16_t value = 0;
    __asm__ volatile("fnstcw %0" : "=m"(value));
    return value;
}

void WriteX87ControlWord(uint16_t value)
{
    __asm__ volatile("fldcw %0" : : "m"(value));
}

void ClearFloatExceptions()
{
    // The MXCSR flags are its low six bits; fnclex clears the x87 ones.
    WriteMxcsr(ReadMxcsr() & ~0x3Fu);
    __asm__ volatile("fnclex");
}

#else

uint32_t ReadMxcsr()
{
    return PluginMxcsr;
}

void WriteMxcsr(uint32_t)
{
    // Other processors run with their exceptions masked already; only the
    // rounding needs setting.
    std::fesetround(FE_TONEAREST);
}

uint16_t ReadX87ControlWord()
{
    return PluginX87ControlWord;
}

void WriteX87ControlWord(uint16_t) {}

void ClearFloatExceptions()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}

#endif

void SetPluginFloatState()
{
    ClearFloatExceptions();
    WriteMxcsr(PluginMxcsr);
    WriteX87ControlWord(PluginX87ControlWord);
}

} // namespace edplatform
