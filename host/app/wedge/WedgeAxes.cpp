/*
 * Turns one --vary argument into a control name and the list of value texts to try on it.
 * ParseAxis splits the argument at its first '=' and hands the list to ExpandRange or SplitList,
 * which fill axis.values; NoValueTwice then checks the outcome of either. The helpers report a bad
 * list through Refuse, which sets the message and returns false, and ParseAxis turns that into no
 * axis.
 */
#include "WedgeAxes.h"

#include "ControlValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace edhost {

namespace {

bool Refuse(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// Keeps empty parts, so "a,,b" gives three and a text without the separator gives one; SplitList
// relies on this to find empty values.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::optional<std::size_t> Count(const std::string& text)
{
    std::size_t count = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text has to be digits, so "5x" is refused, and the minimum of 2 keeps ExpandRange
    // from dividing by zero.
    if (problem != std::errc() || end != text.data() + text.size() || count < 2 || count > MaxAxisValues)
        return std::nullopt;
    return count;
}

bool ExpandRange(const std::string& list, WedgeAxis& axis, std::string& error)
{
    const std::vector<std::string> parts = Split(list, ':');
    const std::string wrong = axis.origin + ": a range is from:to:count, two numbers and a whole count from 2 to " +
                              std::to_string(MaxAxisValues) + ", not '" + list + "'";
    if (parts.size() != 3)
        return Refuse(error, wrong);
    const std::optional<double> from = ControlValue::FromText(parts[0]).number;
    const std::optional<double> to = ControlValue::FromText(parts[1]).number;
    const std::optional<std::size_t> count = Count(parts[2]);
    if (!from || !to || !count)
        return Refuse(error, wrong);
    for (std::size_t i = 0; i < *count; ++i) {
        // 1:4:4 gives 1, 2, 3 and 4, as the distance is divided into count - 1 gaps. The last
        // value is `to` itself, so rounding in the sum cannot miss it.
        const double value = i + 1 == *count ? *to : *from + (*to - *from) * double(i) / double(*count - 1);
        axis.values.push_back(RangeValueText(value));
    }
    return true;
}

bool SplitList(const std::string& list, WedgeAxis& axis, std::string& error)
{
    axis.values = Split(list, ',');
    if (axis.values.size() > MaxAxisValues)
        return Refuse(error, axis.origin + ": more than " + std::to_string(MaxAxisValues) + " values");
    for (std::size_t i = 0; i < axis.values.size(); ++i)
        if (axis.values[i].empty())
            return Refuse(error, axis.origin + ": value " + std::to_string(i + 1) + " of the list is empty");
    return true;
}

// What a control makes of the value: a number, a flag, else an item's text,
// which a combo box matches regardless of case.
std::string Meaning(const std::string& text)
{
    const ControlValue value = ControlValue::FromText(text);
    // The leading letter keeps the kinds apart, so an item's text never equals a number's key. 1
    // and 1.0 both become n1, and -0 is folded into 0.
    if (value.number)
        return "n" + NumberText(*value.number == 0 ? 0.0 : *value.number);
    if (value.flag)
        return *value.flag ? "f1" : "f0";
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return "t" + lower;
}

// Ranges pass through here too: 2:2:3 is refused for giving 2 twice, as is a range so narrow that
// rounding to six digits makes neighbours equal.
bool NoValueTwice(const WedgeAxis& axis, std::string& error)
{
    std::map<std::string, const std::string*> seen;
    for (const std::string& value : axis.values) {
        const auto [at, fresh] = seen.emplace(Meaning(value), &value);
        if (fresh)
            continue;
        const std::string& first = *at->second;
        return Refuse(error, axis.origin + ": " +
                                 (first == value ? "lists '" + value + "' twice"
                                                 : "lists '" + first + "' and '" + value + "', the same value"));
    }
    return true;
}

} // namespace

std::string RangeValueText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    // The rounded text is read back so that NumberText gets the rounded number:
    // 0.30000000000000004 becomes 0.3.
    const std::optional<double> rounded = ControlValue::FromText(text).number;
    return NumberText(!rounded || *rounded == 0 ? 0.0 : *rounded);
}

std::optional<WedgeAxis> ParseAxis(const std::string& text, std::string& error)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--vary takes CONTROL=LIST (a,b,c or from:to:count), not '" + text + "'";
        return std::nullopt;
    }
    WedgeAxis axis{text.substr(0, equals), {}, "--vary " + text};
    const std::string list = text.substr(equals + 1);
    if (list.empty()) {
        error = axis.origin + ": the list of values is empty";
        return std::nullopt;
    }
    // A comma decides for a list, so a:b,c is two values, the first containing a colon; a colon
    // without a comma is read as a range.
    const bool range = list.find(':') != std::string::npos && list.find(',') == std::string::npos;
    const bool read = range ? ExpandRange(list, axis, error) : SplitList(list, axis, error);
    if (!read || !NoValueTwice(axis, error))
        return std::nullopt;
    return axis;
}

} // namespace edhost
