/*
 * Builds a ControlValue from text, a number or a flag, and turns numbers back into text. FromText
 * tries both readings, so a text that fits neither keeps only its text. from_chars and to_chars
 * ignore the locale, so the decimal mark is '.' under any user settings.
 */
#include "ControlValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace edhost {

namespace {

std::optional<double> ReadNumber(const std::string& text)
{
    double number = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a leading '-' but not a '+'.
    if (first != last && *first == '+')
        ++first;
    const auto [end, problem] = std::from_chars(first, last, number);
    // The whole text must be used up, so "2x" is no number; isfinite turns away "inf" and "nan",
    // which from_chars reads.
    if (problem != std::errc() || end != last || first == last || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> ReadFlag(const std::string& text)
{
    std::string word = text;
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word == "on" || word == "true" || word == "yes")
        return true;
    if (word == "off" || word == "false" || word == "no")
        return false;
    return std::nullopt;
}

} // namespace

ControlValue ControlValue::FromText(const std::string& text)
{
    return {text, ReadNumber(text), ReadFlag(text)};
}

ControlValue ControlValue::FromNumber(double number)
{
    return {NumberText(number), number, std::nullopt};
}

ControlValue ControlValue::FromFlag(bool flag)
{
    return {flag ? "on" : "off", std::nullopt, flag};
}

namespace {

template <typename Number>
std::string ShortestText(Number number)
{
    char buffer[64];
    const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return problem == std::errc() ? std::string(buffer, end) : std::string("nan");
}

} // namespace

std::string NumberText(double number)
{
    return ShortestText(number);
}

// Widening to double first would turn 0.1f into "0.10000000149011612" instead of "0.1".
std::string NumberText(float number)
{
    return ShortestText(number);
}

} // namespace edhost
