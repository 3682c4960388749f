/*
 * Converts between doubles and the text shown to the user, with the separator handed in by the
 * caller. Writing lets the C library round and then rearranges its digits. Reading goes the other
 * way: the layout is checked by hand, the separator is turned into '.', and only then does the C
 * library convert, under a fixed "C" numeric locale.
 */
#include "NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// Expects a value that is not finite; an ordinary positive number would come out as "inf".
std::string SpecialText(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string PrintF(const char* format, double value)
{
    // The first call only measures and the second writes. The extra 1 makes room for the
    // terminating zero, which lands on the string's own terminator.
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// The C library rounds to the wanted digits exactly (ties to even on the
// binary value); its "d.ddde±xx" is then rewritten into our own layout.
struct FourDigits {
    std::string digits; // d1..d4, trailing zeros removed, never empty
    int exponent = 0;   // E of 0.d1d2d3d4 × 10^E
};

FourDigits RoundToFourDigits(double magnitude)
{
    const std::string text = PrintF("%.3e", magnitude); // d.ddde±xx
    FourDigits result;
    // Position 1 holds the locale's decimal point and is skipped, so a comma there does no harm.
    // The exponent starts at position 6 and goes up by one because our form is 0.dddd: 1250 prints
    // as "1.250e+03" and becomes digits "125", exponent 4.
    result.digits = text.substr(0, 1) + text.substr(2, 3);
    result.exponent = std::atoi(text.c_str() + 6) + 1;
    while (result.digits.size() > 1 && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

std::string PlainText(const FourDigits& number, char separator)
{
    const int e = number.exponent;
    const std::string& d = number.digits;
    // Three cases by where the separator falls: "125" with exponent -2 gives "0.00125", "12" with
    // exponent 4 is filled up to "1200", and "1234" with exponent 2 is split into "12.34".
    if (e <= 0)
        return "0" + std::string(1, separator) + std::string(static_cast<size_t>(-e), '0') + d;
    const size_t whole = static_cast<size_t>(e);
    if (d.size() <= whole)
        return d + std::string(whole - d.size(), '0');
    return d.substr(0, whole) + separator + d.substr(whole);
}

std::string ScientificText(const FourDigits& number, char separator)
{
    std::string text = number.digits.substr(0, 1);
    if (number.digits.size() > 1)
        text += separator + number.digits.substr(1);
    // Goes back from 0.dddd to d.ddd, hence the minus one: 123456 is held as "1235" with exponent
    // 6 and written "1.235E5".
    return text + "E" + std::to_string(number.exponent - 1);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t SkipDigits(const std::string& text, size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

size_t SkipBlanks(const std::string& text, size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// Checks the layout of the number and rewrites it with '.' as separator
// for the conversion; returns false when the text is not a number.
bool CanonicalNumber(const std::string& text, char separator, std::string& canonical)
{
    size_t i = SkipBlanks(text, 0);
    const size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t wholeEnd = SkipDigits(text, i);
    // Digits may stand on either side of the separator, so "5." and ".5" pass, while a lone
    // separator or an empty text is refused.
    bool digits = wholeEnd > i;
    i = wholeEnd;
    size_t separatorAt = std::string::npos;
    if (i < text.size() && text[i] == separator) {
        separatorAt = i;
        const size_t fractionEnd = SkipDigits(text, i + 1);
        digits = digits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const size_t exponentEnd = SkipDigits(text, j);
        // An exponent letter must be followed by digits; "1e" and "1e+" are not numbers here.
        if (exponentEnd == j)
            return false;
        i = exponentEnd;
    }
    const size_t end = i;
    if (SkipBlanks(text, end) != text.size())
        return false;
    canonical = text.substr(begin, end - begin);
    // `separatorAt` counts from the start of `text`, so the skipped blanks are subtracted. In "
    // 1,5" the comma is at 2 and the number begins at 1, which puts the '.' at index 1 of "1,5".
    if (separatorAt != std::string::npos)
        canonical[separatorAt - begin] = '.';
    return true;
}

// Made at the first call and reused. The plain conversion would follow the current locale and,
// where that uses a comma, stop reading at the '.'.
locale_t ClassicNumericLocale()
{
    static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

} // namespace

char DecimalSeparator()
{
    const std::lconv* conventions = std::localeconv();
    if (!conventions || !conventions->decimal_point || conventions->decimal_point[0] == '\0')
        return '.';
    return conventions->decimal_point[0];
}

std::string FormatG4(double value, char separator)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    // Negative zero compares equal too and is written without a sign.
    if (value == 0)
        return "0";
    const FourDigits number = RoundToFourDigits(std::fabs(value));
    // The notation is chosen after rounding: 9999.6 rounds to 1.000e+04, has exponent 5 and is
    // written "1E4", not "10000".
    const bool plain = number.exponent >= -3 && number.exponent <= 4;
    const std::string text = plain ? PlainText(number, separator) : ScientificText(number, separator);
    return value < 0 ? "-" + text : text;
}

std::string FormatFixed2(double value, char separator, int minWidth)
{
    std::string text = std::isfinite(value) ? PrintF("%.2f", value) : SpecialText(value);
    // If the current locale prints another character than '.', nothing is found and the text stays
    // as printed.
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = separator;
    if (minWidth > 0 && text.size() < static_cast<size_t>(minWidth))
        text.insert(0, static_cast<size_t>(minWidth) - text.size(), ' ');
    return text;
}

bool ParseNumber(const std::string& text, char separator, long double& out)
{
    std::string canonical;
    if (!CanonicalNumber(text, separator, canonical))
        return false;
    // A successful conversion does not reset errno, so an old ERANGE would otherwise be taken for
    // this call's.
    errno = 0;
    const long double value = strtold_l(canonical.c_str(), nullptr, ClassicNumericLocale());
    // A tiny number that underflows is still a number (it reads as zero or
    // a denormal); only an overflow puts it beyond the range.
    if (errno == ERANGE && std::isinf(value))
        return false;
    out = value;
    return true;
}

bool ParseNumber(const QString& text, char separator, long double& out)
{
    return ParseNumber(text.toStdString(), separator, out);
}
