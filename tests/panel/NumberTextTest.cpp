/*
 * Checks the conversion between numbers and text in both directions, with the decimal separator
 * passed in by the caller. Two functions format a double, one to four significant digits and one
 * to two fixed decimals, and the third parses text strictly into a long double. The tables
 * concentrate on the limits: rounding ties, the switch to exponent form, infinities, values that
 * are not numbers, and malformed text.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(NumberText, FormatG4WritesFourSignificantDigits)
{
    // The form is chosen after rounding to four digits: 9999.4 stays 9999, but 9999.5 rounds up to
    // 10000 and becomes 1E4. At the small end 0.0001 is still written out and 0.00005 turns into
    // 5E-5. Trailing zeros go, and negative zero loses its sign.
    const struct {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {100, '.', "100"}, {0.98f, '.', "0.98"}, {1000, '.', "1000"}, {10000, '.', "1E4"}, {0.0001, '.', "0.0001"},
        {0.00005, '.', "5E-5"}, {-2.5, '.', "-2.5"}, {0, '.', "0"}, {-0.0, '.', "0"}, {123456, '.', "1.235E5"},
        {9.9996, '.', "10"}, {0.3f, '.', "0.3"}, {0.000125, '.', "0.000125"}, {9999.5, '.', "1E4"},
        {9999.4, '.', "9999"}, {0.05, '.', "0.05"}, {20.5, '.', "20.5"},
        // Exact ties of the binary value round to even.
        {12345, '.', "1.234E4"}, {1234.5, '.', "1234"}, {1235.5, '.', "1236"},
        {1e20, '.', "1E20"}, {-1.5e-10, '.', "-1.5E-10"}, {2.5, ',', "2,5"}, {1.5e-10, ',', "1,5E-10"},
        {inf, '.', "inf"}, {-inf, '.', "-inf"}, {nan, '.', "nan"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatG4(c.value, c.separator), c.text) << "value " << c.value;
}

TEST(NumberText, FormatFixed2WritesTwoDecimalsRightAligned)
{
    // The width is a minimum that pads on the left and never cuts: 1 at width 7 gets three spaces,
    // and "1.00" ignores a width of 2. The double nearest to 2.675 lies just below it, hence 2.67.
    // A NaN is written without a sign.
    const struct {
        double value;
        char separator;
        int minWidth;
        const char* text;
    } cases[] = {{1, '.', 2, "1.00"},   {0, '.', 2, "0.00"},      {59.999, '.', 0, "60.00"}, {2.675, '.', 0, "2.67"},
                 {-1.5, ',', 0, "-1,50"}, {1, '.', 7, "   1.00"}, {inf, '.', 2, "inf"},      {-inf, '.', 0, "-inf"},
                 {nan, '.', 5, "  nan"}, {-nan, '.', 0, "nan"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed2(c.value, c.separator, c.minWidth), c.text) << "value " << c.value;
}

TEST(NumberText, ParseNumberReadsDecimalNumbersOnly)
{
    // The whole text must be one number, with spaces allowed only around it. Too large and too
    // small differ: 1e5000 is refused, while 1e-6000 is accepted as 0. The 1e4000 row needs a long
    // double with a wider exponent range than double.
    const struct {
        const char* text;
        char separator;
        bool isNumber;
        long double value;
    } cases[] = {{"0.3", '.', true, 0.3L},     {"  -2.5  ", '.', true, -2.5L}, {"+4", '.', true, 4.0L},
                 {"5.", '.', true, 5.0L},      {".5", '.', true, 0.5L},        {"1e3", '.', true, 1000.0L},
                 {"1E-2", '.', true, 0.01L},   {"2.5e+1", '.', true, 25.0L},   {"2,5", ',', true, 2.5L},
                 {"1e30", '.', true, 1e30L},   {"1e4000", '.', true, 1e4000L}, {"1e-6000", '.', true, 0.0L},
                 {"", '.', false, 0},          {"   ", '.', false, 0},         {".", '.', false, 0},
                 {"-", '.', false, 0},         {"1.2.3", '.', false, 0},      {"1e", '.', false, 0},
                 {"1e+", '.', false, 0},       {"abc", '.', false, 0},        {"1 2", '.', false, 0},
                 {"0x10", '.', false, 0},      {"inf", '.', false, 0},        {"nan", '.', false, 0},
                 {"2,5", '.', false, 0},       {"1.5", ',', false, 0},        {"--1", '.', false, 0},
                 {"1e3.5", '.', false, 0},     {"12a", '.', false, 0},        {"1e5000", '.', false, 0},
                 {"-1e5000", '.', false, 0}};
    for (const auto& c : cases) {
        // A value no row expects, which shows that refused text leaves the output alone.
        constexpr long double untouched = -12345.0L;
        long double value = untouched;
        EXPECT_EQ(ParseNumber(std::string(c.text), c.separator, value), c.isNumber) << '"' << c.text << '"';
        EXPECT_EQ(value, c.isNumber ? c.value : untouched) << '"' << c.text << '"';
        long double fromQString = untouched;
        // The QString overload must accept and refuse the same texts; only its verdict is
        // compared, not the value it stores.
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text), c.separator, fromQString), c.isNumber) << c.text;
    }
}

} // namespace
