/*
 * Turns values of a parsed JSON document into plain C++ types, testing kind, shape and range
 * before converting. A failed check goes through Fail, which throws, so the lines after a check
 * may rely on what it tested. The object holds the document by reference, so the document must
 * outlive it. Lines are looked up by the address of a value, so a path must point into that same
 * document and not at a copy.
 */
#include "JsonChecker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace edhost {

JsonChecker::JsonChecker(const LocatedJson& document, std::string source)
    : document_(document), source_(std::move(source))
{
}

// At the root the path text is empty and only "scene.json:1" comes out. For a key left out, the
// path holds the nearest enclosing value, so the line is that value's.
std::string JsonChecker::Where(const JsonPath& path) const
{
    std::string where = source_ + ":" + std::to_string(document_.LineOf(path));
    return path.text.empty() ? where : where + ": " + path.text;
}

// Declared noreturn, so it must throw on every call: the checks go straight on to convert the
// value after it.
void JsonChecker::Fail(const JsonPath& path, const std::string& message) const
{
    throw JsonFault{Where(path) + ": " + message};
}

void JsonChecker::RequireObject(const Json& value, const JsonPath& path, const char* message) const
{
    if (!value.is_object())
        Fail(path, message);
}

void JsonChecker::AllowKeys(const Json& object, const JsonPath& path, std::initializer_list<const char*> allowed) const
{
    // The keys come in written order, so the first unknown one is reported, on its own line
    // because the path carries the member itself.
    for (const auto& [key, value] : object.items())
        if (std::none_of(allowed.begin(), allowed.end(), [&key = key](const char* a) { return key == a; }))
            Fail(MemberPath(path, key, value), "unknown key (known here: " + Joined(allowed) + ")");
}

std::string JsonChecker::Text(const Json& value, const JsonPath& path) const
{
    if (!value.is_string())
        Fail(path, "expected a text in quotes");
    return value.get<std::string>();
}

// Strict about kind: 0, 1 and "true" in quotes are refused.
bool JsonChecker::Flag(const Json& value, const JsonPath& path) const
{
    if (!value.is_boolean())
        Fail(path, "expected true or false");
    return value.get<bool>();
}

namespace {

// 1e39 is a valid double but lies outside the range of a float, so a caller could not narrow it.
bool FitsFloat(const JsonChecker::Json& value)
{
    return std::fabs(value.get<double>()) <= FLT_MAX;
}

} // namespace

double JsonChecker::Number(const Json& value, const JsonPath& path) const
{
    if (!value.is_number())
        Fail(path, "expected a number");
    if (!FitsFloat(value))
        Fail(path, "expected a number a float holds (at most 3.4e38 either way)");
    return value.get<double>();
}

float JsonChecker::Positive(const Json& value, const JsonPath& path) const
{
    const double number = Number(value, path);
    if (!(number > 0) || number > 1e6)
        Fail(path, "expected a positive number");
    return float(number);
}

int JsonChecker::Integer(const Json& value, const JsonPath& path, int low, int high) const
{
    // 5.0 is refused too, since the parser stores it as a floating-point number.
    if (!value.is_number_integer())
        Fail(path, "expected a whole number");
    // One above the largest signed number reads as negative when signed.
    const bool huge = value.is_number_unsigned() &&
                      (high < 0 || value.get<unsigned long long>() > static_cast<unsigned long long>(high));
    // 18446744073709551615 reads as -1 here, which a low of -1 would let through, so huge is
    // settled on the unsigned value. A negative high is tested before its cast, which would wrap
    // it to a vast limit.
    const auto number = value.get<long long>();
    if (huge || number < low || number > high)
        Fail(path, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return int(number);
}

std::vector<double> JsonChecker::Numbers(const Json& value, const JsonPath& path, std::size_t count,
                                         const char* shape) const
{
    return Numbers(value, path, count, shape, FLT_MAX, "3.4e38");
}

std::vector<double> JsonChecker::Numbers(const Json& value, const JsonPath& path, std::size_t count, const char* shape,
                                         double limit, const char* limitText) const
{
    // The array test comes first because size() of an object counts its members.
    if (!value.is_array() || value.size() != count ||
        std::any_of(value.begin(), value.end(), [](const Json& v) { return !v.is_number(); }))
        Fail(path, std::string("expected ") + shape);
    std::vector<double> numbers;
    for (const Json& v : value)
        numbers.push_back(v.get<double>());
    // The message prints limitText while the test uses limit, so callers must keep the two equal.
    if (std::any_of(numbers.begin(), numbers.end(), [limit](double v) { return std::fabs(v) > limit; }))
        Fail(path, std::string("expected ") + shape + " with each number from -" + limitText + " to " + limitText);
    return numbers;
}

TVec3f JsonChecker::Vector(const Json& value, const JsonPath& path) const
{
    const std::vector<double> n = Numbers(value, path, 3, "[x, y, z]", MaxCoordinate, "1000000");
    return {float(n[0]), float(n[1]), float(n[2])};
}

TColorRGBA JsonChecker::ByteColor(const Json& value, const JsonPath& path) const
{
    const bool shaped = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                        std::all_of(value.begin(), value.end(), [](const Json& v) {
                            // Needs no separate test for huge values: an unsigned number too large
                            // for long long turns negative and fails the lower bound.
                            return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 255;
                        });
    if (!shaped)
        Fail(path, "expected [red, green, blue] or [red, green, blue, alpha], whole numbers from 0 to 255");
    const auto byte = [&](std::size_t i) { return uint8_t(value[i].get<int>()); };
    return {byte(0), byte(1), byte(2), value.size() == 4 ? byte(3) : uint8_t(255)};
}

std::string JsonChecker::Joined(std::initializer_list<const char*> words)
{
    // The explicit vector picks the other overload; passing words itself would call this one again
    // without end.
    return Joined(std::vector<const char*>(words));
}

std::string JsonChecker::Joined(const std::vector<const char*>& words)
{
    std::string list;
    for (const char* w : words)
        list += (list.empty() ? "" : ", ") + std::string(w);
    return list;
}

} // namespace edhost
