// JsonWriter — a JSON document written piece by piece into a ByteSink, so
// that no document is ever held whole in memory.
//
// Every name and value goes through nlohmann::json's own serializer (the
// engine of dump(), here fed straight into the sink); the writer adds only
// the brackets and the commas between the pieces. Numbers are written as
// the library writes them; floats take the json type below, whose number
// type is float, so that a float is written in the fewest digits that read
// back to the same float ("0.1", not "0.10000000149011612"), whole ones as
// integers.
#pragma once

#include "ByteSink.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace edexport {

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// An object member's name, serialized once by the library.
class JsonName {
public:
    explicit JsonName(const char* name);
    const std::string& Text() const { return text_; } // "\"name\":"

private:
    std::string text_;
};

class JsonWriter {
public:
    explicit JsonWriter(ByteSink& sink);
    ~JsonWriter();

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the object member whose value comes next.
    JsonWriter& Name(const JsonName& name);

    void Value(const Json& value);
    void Value(std::int64_t value) { Value(Json(value)); }
    void Value(std::uint64_t value) { Value(Json(value)); }
    void Value(int value) { Value(Json(std::int64_t(value))); }
    void Value(unsigned value) { Value(Json(std::uint64_t(value))); }
    // A float with a whole value is written as that whole number ("1", not
    // "1.0"): the same number to every reader, in fewer bytes.
    void Value(float value);
    void Value(bool value) { Value(Json(value)); }
    void Value(const std::string& text) { Value(Json(text)); }
    void Value(const char* text) { Value(Json(text)); }
    // An array of `count` numbers.
    void Floats(const float* values, std::size_t count);
    void Ints(const int* values, std::size_t count);

    template <class T>
    void Member(const JsonName& name, const T& value)
    {
        Name(name);
        Value(value);
    }

private:
    struct Adapter;
    void Separate();

    ByteSink& sink_;
    std::shared_ptr<Adapter> adapter_;
    std::unique_ptr<nlohmann::detail::serializer<Json>> serializer_;
    std::vector<bool> first_; // per open bracket: nothing written in it yet
    bool named_ = false;      // a member's name was just written
};

} // namespace edexport
