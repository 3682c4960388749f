// Every double through the knob companions' "%.4g" writer: a finite value
// gives a text of at most "-d.dddE-xxx" that ParseNumber reads back within
// four significant digits (relative error at most 5e-4), with either
// separator; the others give "inf", "-inf" or "nan".
#include "FuzzInput.h"
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fault(const char* what, double value, const std::string& text)
{
    std::fprintf(stderr, "FormatG4: %s: %.17g gives \"%s\"\n", what, value, text.c_str());
    std::abort();
}

void CheckSpecial(double value, const std::string& text)
{
    const char* expected = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    if (text != expected)
        Fault("not the text of a special value", value, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const double value = in.Double();
    const char separator = in.Byte() % 2 ? ',' : '.';
    const std::string text = FormatG4(value, separator);
    if (!std::isfinite(value)) {
        CheckSpecial(value, text);
        return 0;
    }
    if (text.size() > 11)
        Fault("longer than four digits need", value, text);
    if (text.find(separator == '.' ? ',' : '.') != std::string::npos)
        Fault("the other separator", value, text);
    long double back = 0;
    if (!ParseNumber(text, separator, back))
        Fault("does not read back", value, text);
    if (value == 0) {
        if (back != 0)
            Fault("zero reads back as another number", value, text);
        return 0;
    }
    const long double error = std::fabs((back - value) / static_cast<long double>(value));
    if (!(error <= 5e-4L))
        Fault("reads back more than four digits away", value, text);
    return 0;
}
