// LocatedJson — a JSON text read into a document that remembers, for every
// value, the line it stands on, so that a reader checking the document can
// say where in the file a wrong value is. Objects keep the order in which
// their keys were written.
//
// The text is read by nlohmann::json's strict SAX parser through an input
// that counts lines as it goes, so the reading takes time and memory in
// proportion to the text: one value after another, nested at most
// MaxJsonDepth levels deep, a key at most once in an object, nothing after
// the one value (a NUL byte included, which the parser would take for the
// end of the text), and no number too large for a double.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace edhost {

// Levels of [ ] and { } a document may nest; a scenario needs about six.
inline constexpr std::size_t MaxJsonDepth = 64;

// A place in the document: its path as people write it (objects.2.size reads
// "objects[2].size"; the root is "") and the value there, or the nearest
// enclosing value when nothing is there (a key that was left out).
struct JsonPath {
    std::string text;
    const nlohmann::ordered_json* value = nullptr;
};

// The member `key` of the object at `parent`, looked up.
JsonPath MemberPath(const JsonPath& parent, const std::string& key);
// The member `key` that is `member`, for a walk over an object's members.
JsonPath MemberPath(const JsonPath& parent, const std::string& key, const nlohmann::ordered_json& member);
JsonPath ElementPath(const JsonPath& parent, std::size_t index);

class LocatedJson {
public:
    nlohmann::ordered_json root;

    JsonPath Root() const { return {{}, &root}; }
    // The 1-based line of the first token of the value at `path`.
    int LineOf(const JsonPath& path) const;

private:
    friend std::optional<LocatedJson> ParseLocatedJson(const std::string&, struct JsonSyntaxError&);
    void IndexLines(const std::vector<int>& linesInOrder);

    int rootLine_ = 1;
    // Every value below the root with its line, sorted by address: the
    // values stay where they are once the document is complete.
    std::vector<std::pair<const nlohmann::ordered_json*, int>> lines_;
};

struct JsonSyntaxError {
    int line = 1;
    std::string path; // where the reader was when it met the error
    std::string message;
};

// The document, or the first syntax error in `text`.
std::optional<LocatedJson> ParseLocatedJson(const std::string& text, JsonSyntaxError& error);

} // namespace edhost
