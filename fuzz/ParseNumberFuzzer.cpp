// Any text typed into a knob's edit box, with '.' or ',' as the user's
// separator: ParseNumber never misbehaves, leaves its result alone when it
// refuses, and whatever it accepts is a finite number that reads back the
// same from its own full-precision writing. The QString reading agrees.
#include "FuzzInput.h"
#include "NumberText.h"

#include <QString>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fault(const char* what, const std::string& text)
{
    std::fprintf(stderr, "ParseNumber: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

bool Ascii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// All the digits a long double has, with the user's separator.
std::string FullPrecision(long double value, char separator)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.*Le", LDBL_DECIMAL_DIG - 1, value);
    std::string written(text);
    const std::size_t point = written.find('.');
    if (point != std::string::npos)
        written[point] = separator;
    return written;
}

bool SameNumber(long double a, long double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const char separator = in.Byte() % 2 ? ',' : '.';
    const std::string text = in.Rest();

    const long double untouched = -12345.678L;
    long double value = untouched;
    if (!ParseNumber(text, separator, value)) {
        if (!SameNumber(value, untouched))
            Fault("a refused text changed the result", text);
        return 0;
    }
    if (!std::isfinite(value))
        Fault("accepted a number that is not finite", text);

    const std::string written = FullPrecision(value, separator);
    long double again = untouched;
    if (!ParseNumber(written, separator, again) || !SameNumber(again, value))
        Fault("its own writing does not read back", written);

    if (Ascii(text)) {
        long double viaQString = untouched;
        if (!ParseNumber(QString::fromLatin1(text.data(), static_cast<int>(text.size())), separator, viaQString) ||
            !SameNumber(viaQString, value))
            Fault("the QString reading disagrees", text);
    }
    return 0;
}
