/*
 * Writes a command's usage line and help page from its option table, so the text follows the same
 * rows the arguments are read by. Synopsis gives the one-line form that both share, and PrintRows
 * sets names and wrapped descriptions in two columns. Nothing is kept between calls; the program's
 * name is read from the environment each time.
 */
#include "CommandHelp.h"

#include <algorithm>
#include <cstdlib>

namespace edhost {

namespace {

// Prose in lines for any terminal; an option's line may run longer, so
// that each option stays on one line where it can.
constexpr std::size_t TextWidth = 79;
constexpr std::size_t OptionWidth = 100;
constexpr std::size_t WidestNameColumn = 30;

// PrintHelp adds it after the command's own options. Synopsis does not count it, so it alone never
// brings up [OPTIONS].
const OptionInfo HelpRow = {"-h, --help", "", "", "print this help and exit"};

// Optional options shrink to [OPTIONS], required ones are spelt with their first name, and
// operands come last. A required "-n, --name" taking N and a repeated FILE give "-n N [FILE]...".
std::string Synopsis(const CommandInfo& command)
{
    std::string text = ProgramName() + " " + command.name;
    const bool anyOptional = std::any_of(command.options.begin(), command.options.end(), [](const OptionInfo& row) {
        return !IsOperand(row) && row.presence != Presence::Required;
    });
    if (anyOptional)
        text += " [OPTIONS]";
    for (const OptionInfo& row : command.options) {
        if (!IsOperand(row) && row.presence == Presence::Required)
            text += " " + FirstName(row) + " " + row.argument;
    }
    for (const OptionInfo& row : command.options) {
        if (!IsOperand(row))
            continue;
        const std::string name = row.names;
        text += row.presence == Presence::Required   ? " " + name
                : row.presence == Presence::Repeated ? " [" + name + "]..."
                                                     : " [" + name + "]";
    }
    return text;
}

// Words of `text` in lines of at most `width` after `indent` spaces; the
// first line starts where the caller's cursor is, `first` columns in.
std::string Wrapped(const std::string& text, std::size_t first, std::size_t indent, std::size_t width)
{
    std::string lines;
    std::size_t column = first;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(from, end - from);
        const bool startOfLine = column == first && lines.empty();
        // The 1 is the space before the word: at column 74 of 79 a word of 4 letters still fits
        // and one of 5 starts a new line. A word wider than the line is never cut.
        if (!startOfLine && column + 1 + word.size() > width) {
            lines += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!startOfLine) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        from = end + 1;
    }
    return lines;
}

std::string NameColumn(const OptionInfo& row)
{
    std::string text = row.names;
    if (row.argument[0] != '\0')
        text += std::string(" ") + row.argument;
    return text;
}

std::string Description(const OptionInfo& row)
{
    std::string text = row.line;
    if (row.fallback[0] != '\0')
        text += std::string(" (default: ") + row.fallback + ")";
    if (row.presence == Presence::Required)
        text += " (required)";
    if (row.presence == Presence::Repeated)
        text += " (repeatable)";
    return text;
}

// The name column is as wide as the widest name, up to 30. With names of 10 and 40 the
// descriptions start at column 34: the first name gets 22 spaces after it, the second has a line
// of its own.
void PrintRows(const std::vector<OptionInfo>& rows, std::ostream& out)
{
    std::size_t column = 0;
    for (const OptionInfo& row : rows)
        column = std::max(column, std::min(NameColumn(row).size(), WidestNameColumn));
    const std::size_t indent = 2 + column + 2;
    for (const OptionInfo& row : rows) {
        const std::string name = NameColumn(row);
        out << "  " << name;
        // This test also keeps the subtraction below from going under zero, where an unsigned size
        // would become huge.
        if (name.size() > column)
            out << '\n' << std::string(indent, ' ');
        else
            out << std::string(column - name.size() + 2, ' ');
        out << Wrapped(Description(row), indent, indent, OptionWidth) << '\n';
    }
}

} // namespace

// A variable that is set but empty counts as not set.
std::string ProgramName()
{
    const char* name = std::getenv("EMBERDRIFT_PROGRAM");
    return name != nullptr && name[0] != '\0' ? name : "emberdrift-host";
}

std::string UsageLine(const CommandInfo& command)
{
    return "usage: " + Synopsis(command) + "  (" + ProgramName() + " " + command.name + " --help tells more)";
}

void PrintHelp(const CommandInfo& command, std::ostream& out)
{
    out << "usage: " << Synopsis(command) << "\n\n" << Wrapped(command.summary, 0, 0, TextWidth) << "\n\n";
    std::vector<OptionInfo> operands;
    std::vector<OptionInfo> options;
    for (const OptionInfo& row : command.options)
        (IsOperand(row) ? operands : options).push_back(row);
    // With this row the options heading always has something under it.
    options.push_back(HelpRow);
    if (!operands.empty()) {
        out << "arguments:\n";
        PrintRows(operands, out);
        out << '\n';
    }
    out << "options:\n";
    PrintRows(options, out);
    out << "\nexample:\n  " << ProgramName() << ' ' << command.example << '\n';
}

} // namespace edhost
