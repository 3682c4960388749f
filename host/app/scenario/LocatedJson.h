// LocatedJson — a JSON text read into a document that remembers, for every
// value, the line it stands on, so that a reader checking the document can
// say where in the file a wrong value is. Objects keep the order in which
// their keys were written.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace edhost {

// A path into the document as people write it: objects.2.size reads
// "objects[2].size"; the root is "".
using JsonPath = std::string;

JsonPath MemberPath(const JsonPath& parent, const std::string& key);
JsonPath ElementPath(const JsonPath& parent, std::size_t index);

struct LocatedJson {
    nlohmann::ordered_json root;
    std::map<JsonPath, int> lines; // 1-based line of each value's first token

    // The line of `path`, or of its nearest ancestor that has one.
    int LineOf(const JsonPath& path) const;
};

struct JsonSyntaxError {
    int line = 1;
    JsonPath path; // where the reader was when it met the error
    std::string message;
};

// The document, or the first syntax error in `text`.
std::optional<LocatedJson> ParseLocatedJson(const std::string& text, JsonSyntaxError& error);

} // namespace edhost
