#include "LocatedJson.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace edhost {

using Json = nlohmann::ordered_json;

namespace {

std::string MemberText(const std::string& parent, const std::string& key)
{
    return parent.empty() ? key : parent + "." + key;
}

std::string ElementText(const std::string& parent, std::size_t index)
{
    return parent + "[" + std::to_string(index) + "]";
}

} // namespace

JsonPath MemberPath(const JsonPath& parent, const std::string& key)
{
    const Json* member = parent.value;
    if (member != nullptr && member->is_object())
        if (const auto found = member->find(key); found != member->end())
            member = &*found;
    return {MemberText(parent.text, key), member};
}

JsonPath MemberPath(const JsonPath& parent, const std::string& key, const Json& member)
{
    return {MemberText(parent.text, key), &member};
}

JsonPath ElementPath(const JsonPath& parent, std::size_t index)
{
    const Json* element = parent.value;
    if (element != nullptr && element->is_array() && index < element->size())
        element = &(*element)[index];
    return {ElementText(parent.text, index), element};
}

int LocatedJson::LineOf(const JsonPath& path) const
{
    const auto found = std::lower_bound(lines_.begin(), lines_.end(), path.value,
                                        [](const auto& entry, const Json* value) { return entry.first < value; });
    return found != lines_.end() && found->first == path.value ? found->second : rootLine_;
}

// The values in the order the parser reported them, which is the order of
// a walk that takes each value before its members or elements.
void LocatedJson::IndexLines(const std::vector<int>& linesInOrder)
{
    rootLine_ = linesInOrder.empty() ? 1 : linesInOrder.front();
    lines_.reserve(linesInOrder.size());
    std::vector<const Json*> pending;
    const auto pushChildren = [&pending](const Json& value) {
        if (value.is_object() || value.is_array())
            for (auto child = value.crbegin(); child != value.crend(); ++child)
                pending.push_back(&*child);
    };
    pushChildren(root);
    std::size_t next = 1;
    while (!pending.empty() && next < linesInOrder.size()) {
        const Json* value = pending.back();
        pending.pop_back();
        lines_.emplace_back(value, linesInOrder[next++]);
        pushChildren(*value);
    }
    std::sort(lines_.begin(), lines_.end());
}

namespace {

// The line of the last character the parser took, and of the one before:
// when the parser reports a value, the last character it took ends that
// value's token (or is the character just after a number, which stands on
// the number's line), so that is the value's line.
struct LineCount {
    std::size_t taken = 0;
    int lastLine = 1;   // of character taken - 1
    int beforeLast = 1; // of character taken - 2
    int nextLine = 1;   // of character taken
};

// The parser's input: the text's characters, counting lines as they go.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator(const char* at, LineCount* count) : at_(at), count_(count) {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++()
    {
        count_->beforeLast = count_->lastLine;
        count_->lastLine = count_->nextLine;
        if (*at_ == '\n')
            ++count_->nextLine;
        ++count_->taken;
        ++at_;
        return *this;
    }
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const LineCountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    LineCount* count_;
};

// Builds the document from the parser's events, noting each value's line.
class LocatingHandler {
public:
    LocatingHandler(const LineCount& count, LocatedJson& out, std::vector<int>& lines, JsonSyntaxError& error)
        : count_(count), out_(out), lines_(lines), error_(error)
    {
    }

    bool null() { return Place(Json(nullptr)); }
    bool boolean(bool value) { return Place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Place(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Place(Json(value)); }
    bool string(std::string& value) { return Place(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return Fail(ChildPath(), "binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Json::object(), false); }
    bool start_array(std::size_t) { return Open(Json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name)
    {
        Level& level = open_.back();
        if (!level.keys.insert(name).second)
            return Fail(ChildPathWith(name), "the key '" + name + "' is given twice");
        level.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& problem)
    {
        constexpr int NumberOverflow = 406; // the parser's own code for it
        const std::string what = problem.id == NumberOverflow ? token + " is too large for a number" : problem.what();
        const std::size_t from = what.find("syntax error");
        // The line of the character before `position`, which counts the
        // characters the parser took less one it may have put back, and
        // reaches past the text at its end.
        error_.line = position > count_.taken    ? count_.nextLine
                      : position == count_.taken ? count_.lastLine
                                                 : count_.beforeLast;
        error_.path = open_.empty() ? std::string() : ChildPath();
        error_.message = from == std::string::npos ? what : what.substr(from);
        return false;
    }

private:
    struct Level {
        Json* value;
        bool isArray;
        std::string key;                      // the member being read
        std::unordered_set<std::string> keys; // those read so far
    };

    // The path of the value the parser is at: built only for a message, so
    // that deep documents keep no long paths.
    std::string PathOf(std::size_t levels) const
    {
        std::string path;
        for (std::size_t i = 1; i < levels; ++i) {
            const Level& parent = open_[i - 1];
            path = parent.isArray ? ElementText(path, parent.value->size() - 1) : MemberText(path, parent.key);
        }
        return path;
    }

    std::string ChildPathWith(const std::string& key) const
    {
        const Level& level = open_.back();
        const std::string parent = PathOf(open_.size());
        return level.isArray ? ElementText(parent, level.value->size()) : MemberText(parent, key);
    }

    std::string OutermostPath() const
    {
        const Level& root = open_.front();
        return root.isArray ? ElementText({}, root.value->size() - 1) : root.key;
    }

    std::string ChildPath() const { return open_.empty() ? std::string() : ChildPathWith(open_.back().key); }

    // Puts `value` where the parser is and returns where it went.
    Json* Put(Json&& value)
    {
        lines_.push_back(count_.lastLine);
        if (open_.empty()) {
            out_.root = std::move(value);
            return &out_.root;
        }
        Level& level = open_.back();
        if (level.isArray) {
            level.value->push_back(std::move(value));
            return &level.value->back();
        }
        // Straight onto the end: the key is new, and a look-up would make
        // an object of n keys cost n² steps.
        auto& members = level.value->get_ref<Json::object_t&>();
        members.emplace_back(level.key, std::move(value));
        return &members.back().second;
    }

    bool Place(Json&& value)
    {
        Put(std::move(value));
        return true;
    }

    bool Open(Json&& empty, bool isArray)
    {
        // The message names the outermost key, which is where to look.
        if (open_.size() >= MaxJsonDepth)
            return Fail(OutermostPath(), "nested more than " + std::to_string(MaxJsonDepth) +
                                             " levels deep (the most [ ] and { } may nest)");
        Json* placed = Put(std::move(empty));
        open_.push_back({placed, isArray, {}, {}});
        return true;
    }

    bool Close()
    {
        open_.pop_back();
        return true;
    }

    bool Fail(const std::string& path, const std::string& message)
    {
        error_.line = count_.lastLine;
        error_.path = path;
        error_.message = message;
        return false;
    }

    const LineCount& count_;
    LocatedJson& out_;
    std::vector<int>& lines_;
    JsonSyntaxError& error_;
    std::vector<Level> open_;
};

// The parser takes a NUL byte for the end of its input, which would end
// the document early and leave whatever follows unread.
bool RefuseNul(const std::string& text, JsonSyntaxError& error)
{
    const char* nul = static_cast<const char*>(std::memchr(text.data(), '\0', text.size()));
    if (nul == nullptr)
        return true;
    error.line = 1 + int(std::count(text.data(), nul, '\n'));
    error.path.clear();
    error.message = "a NUL byte, which no JSON text holds";
    return false;
}

} // namespace

std::optional<LocatedJson> ParseLocatedJson(const std::string& text, JsonSyntaxError& error)
{
    if (!RefuseNul(text, error))
        return std::nullopt;
    LineCount count;
    LocatedJson document;
    std::vector<int> lines;
    LocatingHandler handler(count, document, lines, error);
    const LineCountingIterator first(text.data(), &count);
    const LineCountingIterator last(text.data() + text.size(), &count);
    if (!Json::sax_parse(first, last, &handler))
        return std::nullopt;
    document.IndexLines(lines);
    return document;
}

} // namespace edhost
