// JsonChecker — the checks a reader of a located JSON document makes on its
// values, each of which ends the reading at the first fault with a message
// that names the source, the line and the key: "scene.json:12: frames:
// expected a whole number from 1 to 1000000".
#pragma once

#include "LocatedJson.h"
#include "TsxApi43.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace edhost {

// Thrown by the checks: the first fault ends the reading.
struct JsonFault {
    std::string message;
};

class JsonChecker {
public:
    using Json = nlohmann::ordered_json;

    JsonChecker(const LocatedJson& document, std::string source);

    // The largest number a place or a turn may have, either way.
    static constexpr double MaxCoordinate = 1e6;

    // "SOURCE:LINE: KEY" of the value at `path`.
    std::string Where(const JsonPath& path) const;
    [[noreturn]] void Fail(const JsonPath& path, const std::string& message) const;

    void RequireObject(const Json& value, const JsonPath& path, const char* message) const;
    void AllowKeys(const Json& object, const JsonPath& path, std::initializer_list<const char*> allowed) const;
    std::string Text(const Json& value, const JsonPath& path) const;
    bool Flag(const Json& value, const JsonPath& path) const;
    // A number a float holds.
    double Number(const Json& value, const JsonPath& path) const;
    float Positive(const Json& value, const JsonPath& path) const; // above 0, at most a million
    int Integer(const Json& value, const JsonPath& path, int low, int high) const;
    // Exactly `count` numbers, each of which a float holds; `shape` says
    // what was expected ("[x, y, z]").
    std::vector<double> Numbers(const Json& value, const JsonPath& path, std::size_t count, const char* shape) const;
    // The same, each number at most `limit` either way.
    std::vector<double> Numbers(const Json& value, const JsonPath& path, std::size_t count, const char* shape,
                                double limit, const char* limitText) const;
    // A place, a turn or a size: each number at most a million either way,
    // so that nothing is put where the host cannot keep it.
    TVec3f Vector(const Json& value, const JsonPath& path) const;
    // [r, g, b] or [r, g, b, a], 0 to 255; alpha 255 when left out.
    TColorRGBA ByteColor(const Json& value, const JsonPath& path) const;

    static std::string Joined(std::initializer_list<const char*> words);
    static std::string Joined(const std::vector<const char*>& words);

protected:
    const LocatedJson& document_;
    std::string source_;
};

} // namespace edhost
