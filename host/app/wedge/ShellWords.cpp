/*
 * Splits text into words by shell quoting rules, and quotes single words for the way back.
 * SplitShellWords runs a Splitter, whose Words hands each character to Step; quotes and
 * backslashes go to their own readers, and blanks end a word. The readers share the word being
 * built and the position at_, which is already past the character that chose them, so adjoining
 * pieces such as a'b c'd make one word.
 */
#include "ShellWords.h"

#include <cstring>

namespace edhost {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Splitter {
public:
    explicit Splitter(const std::string& text) : text_(text) {}

    std::optional<std::vector<std::string>> Words(std::string& error)
    {
        while (at_ < text_.size())
            if (!Step(text_[at_++], error))
                return std::nullopt;
        EndWord();
        return words_;
    }

private:
    bool Step(char c, std::string& error)
    {
        switch (c) {
        case '\'':
            return SingleQuoted(error);
        case '"':
            return DoubleQuoted(error);
        case '\\':
            return Escaped(error);
        default:
            if (IsBlank(c))
                EndWord();
            else
                Take(c);
            return true;
        }
    }

    void Take(char c)
    {
        word_ += c;
        inWord_ = true;
    }

    void EndWord()
    {
        // inWord_ decides, not the length of word_: '' gives an empty word, while a run of blanks
        // gives none.
        if (inWord_)
            words_.push_back(word_);
        word_.clear();
        inWord_ = false;
    }

    bool Unclosed(std::string& error, const char* quote)
    {
        error = std::string("a ") + quote + " is not closed";
        return false;
    }

    bool SingleQuoted(std::string& error)
    {
        const std::size_t end = text_.find('\'', at_);
        if (end == std::string::npos)
            return Unclosed(error, "single quote");
        word_ += text_.substr(at_, end - at_);
        inWord_ = true;
        at_ = end + 1;
        return true;
    }

    bool DoubleQuoted(std::string& error)
    {
        inWord_ = true;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // Before any other character the backslash itself stays: within double quotes \a gives
            // both characters, \$ gives only the dollar sign.
            if (c == '\\' && at_ < text_.size() && std::strchr("$`\"\\\n", text_[at_]) != nullptr) {
                if (text_[at_] != '\n')
                    word_ += text_[at_];
                ++at_;
                continue;
            }
            word_ += c;
        }
        return Unclosed(error, "double quote");
    }

    bool Escaped(std::string& error)
    {
        if (at_ == text_.size()) {
            error = "a backslash ends the text";
            return false;
        }
        const char c = text_[at_++];
        // An escaped newline joins lines: it vanishes without starting or ending a word.
        if (c != '\n')
            Take(c);
        return true;
    }

    const std::string& text_;
    std::size_t at_ = 0;
    std::string word_;
    bool inWord_ = false;
    std::vector<std::string> words_;
};

bool IsPlain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("-_./=:,+%@", c) != nullptr;
}

} // namespace

std::optional<std::vector<std::string>> SplitShellWords(const std::string& text, std::string& error)
{
    return Splitter(text).Words(error);
}

std::string ShellQuoted(const std::string& word)
{
    // An empty word needs quotes, or a shell would see no word at all.
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && IsPlain(c);
    if (plain)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each ' closes them, adds an escaped one and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace edhost
