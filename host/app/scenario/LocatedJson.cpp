#include "LocatedJson.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace edhost {

using Json = nlohmann::ordered_json;

JsonPath MemberPath(const JsonPath& parent, const std::string& key)
{
    return parent.empty() ? key : parent + "." + key;
}

JsonPath ElementPath(const JsonPath& parent, std::size_t index)
{
    return parent + "[" + std::to_string(index) + "]";
}

int LocatedJson::LineOf(const JsonPath& path) const
{
    JsonPath at = path;
    for (;;) {
        if (const auto found = lines.find(at); found != lines.end())
            return found->second;
        const std::size_t cut = at.find_last_of(".[");
        if (cut == JsonPath::npos)
            return at.empty() ? 1 : LineOf("");
        at.resize(cut);
    }
}

namespace {

// Walks the text for the parser and counts what it has consumed: when the
// parser reports a value, the last character consumed ends that value's
// token, which puts the value on that character's line.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, std::size_t* consumed) : at_(at), consumed_(consumed) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++()
    {
        ++at_;
        ++*consumed_;
        return *this;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    std::size_t* consumed_;
};

class LineTable {
public:
    explicit LineTable(const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                newlines_.push_back(i);
    }
    int LineAt(std::size_t offset) const
    {
        const auto before = std::lower_bound(newlines_.begin(), newlines_.end(), offset);
        return 1 + static_cast<int>(before - newlines_.begin());
    }

private:
    std::vector<std::size_t> newlines_;
};

// Builds the document from the parser's events, noting each value's line.
class LocatingHandler {
public:
    LocatingHandler(const LineTable& lines, const std::size_t& consumed, LocatedJson& out, JsonSyntaxError& error)
        : lines_(lines), consumed_(consumed), out_(out), error_(error)
    {
    }

    bool null() { return Place(Json(nullptr)); }
    bool boolean(bool value) { return Place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Place(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Place(Json(value)); }
    bool string(std::string& value) { return Place(Json(value)); }
    bool binary(Json::binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Json::object(), false); }
    bool start_array(std::size_t) { return Open(Json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name)
    {
        Level& level = open_.back();
        if (level.value->contains(name))
            return Fail("the key '" + name + "' is given twice", MemberPath(level.path, name));
        level.key = name;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& problem)
    {
        const std::string what = problem.what();
        const std::size_t from = what.find("syntax error");
        error_.line = lines_.LineAt(position > 0 ? position - 1 : 0);
        error_.path = open_.empty() ? JsonPath() : ChildPath();
        error_.message = from == std::string::npos ? what : what.substr(from);
        return false;
    }

private:
    struct Level {
        Json* value;
        JsonPath path;
        bool isArray;
        std::string key;
    };

    int CurrentLine() const { return lines_.LineAt(consumed_ > 0 ? consumed_ - 1 : 0); }

    JsonPath ChildPath() const
    {
        const Level& level = open_.back();
        return level.isArray ? ElementPath(level.path, level.value->size()) : MemberPath(level.path, level.key);
    }

    // Puts `value` where the parser is and returns where it went.
    Json* Put(Json&& value, JsonPath& path)
    {
        if (open_.empty()) {
            path.clear();
            out_.root = std::move(value);
            return &out_.root;
        }
        path = ChildPath();
        Level& level = open_.back();
        if (level.isArray) {
            level.value->push_back(std::move(value));
            return &level.value->back();
        }
        return &((*level.value)[level.key] = std::move(value));
    }

    bool Place(Json&& value)
    {
        JsonPath path;
        Put(std::move(value), path);
        out_.lines[path] = CurrentLine();
        return true;
    }

    bool Open(Json&& empty, bool isArray)
    {
        JsonPath path;
        Json* placed = Put(std::move(empty), path);
        out_.lines[path] = CurrentLine();
        open_.push_back({placed, path, isArray, {}});
        return true;
    }

    bool Close()
    {
        open_.pop_back();
        return true;
    }

    bool Fail(const std::string& message, const JsonPath& path = {})
    {
        error_.line = CurrentLine();
        error_.path = path;
        error_.message = message;
        return false;
    }

    const LineTable& lines_;
    const std::size_t& consumed_;
    LocatedJson& out_;
    JsonSyntaxError& error_;
    std::vector<Level> open_;
};

} // namespace

std::optional<LocatedJson> ParseLocatedJson(const std::string& text, JsonSyntaxError& error)
{
    const LineTable lines(text);
    std::size_t consumed = 0;
    LocatedJson document;
    LocatingHandler handler(lines, consumed, document, error);
    const CountingIterator first(text.data(), &consumed);
    const CountingIterator last(text.data() + text.size(), &consumed);
    if (!Json::sax_parse(first, last, &handler))
        return std::nullopt;
    return document;
}

} // namespace edhost
