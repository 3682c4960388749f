/*
 * Reads arguments by a table whose rows are operands, switches or options with a value.
 * ScanArguments passes each match to the caller's function as a row index and a text, and stops at
 * the first error. WantsHelp looks over the same arguments for a call for help and has to skip
 * option values by the same rules.
 */
#include "CommandOptions.h"

#include <optional>

namespace edhost {

namespace {

bool IsSwitch(const OptionInfo& row)
{
    return !IsOperand(row) && row.argument[0] == '\0';
}

// Whole names only: in "-o, --output" it compares "-o" at 0, then "--output" at 4, and "--out"
// matches neither.
bool HasName(const OptionInfo& row, const std::string& name)
{
    const std::string names = row.names;
    for (std::size_t from = 0; from <= names.size();) {
        std::size_t comma = names.find(", ", from);
        if (comma == std::string::npos)
            comma = names.size();
        if (names.compare(from, comma - from, name) == 0 && comma - from == name.size())
            return true;
        from = comma + 2;
    }
    return false;
}

std::optional<std::size_t> RowNamed(const std::vector<OptionInfo>& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!IsOperand(rows[i]) && HasName(rows[i], name))
            return i;
    return std::nullopt;
}

// The first operand row takes every operand, so a second one in the table would get none.
std::optional<std::size_t> OperandRow(const std::vector<OptionInfo>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (IsOperand(rows[i]))
            return i;
    return std::nullopt;
}

// One argument split into its option name and, for "--name=VALUE", the value.
struct Word {
    std::string name;
    std::optional<std::string> value;
};

// Only a double dash splits, and at the first '=': "--set=a=b" gives "--set" and "a=b", while
// "-s=a" stays whole. "--set=" has an empty value, which is not the same as having none.
Word Split(const std::string& arg)
{
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

} // namespace

bool IsOperand(const OptionInfo& row)
{
    return row.names[0] != '-';
}

std::string FirstName(const OptionInfo& row)
{
    const std::string names = row.names;
    return names.substr(0, names.find(", "));
}

// Calls `take` in the order of the arguments, with an empty value for a switch. When it refuses,
// the scan ends and leaves `error` as it is, so the reason is for `take` to give. Repeats are not
// refused here.
bool ScanArguments(const std::vector<OptionInfo>& rows, const Arguments& args,
                   const std::function<bool(std::size_t row, const std::string& value)>& take, std::string& error)
{
    std::vector<bool> given(rows.size(), false);
    bool operandsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
            continue;
        }
        // A lone "-" is an operand, and so is everything after the first "--" that is not itself
        // an option's value.
        const bool looksLikeOption = !operandsOnly && arg.size() > 1 && arg[0] == '-';
        if (!looksLikeOption) {
            const std::optional<std::size_t> operand = OperandRow(rows);
            if (!operand) {
                error = "unexpected argument '" + arg + "'";
                return false;
            }
            given[*operand] = true;
            if (!take(*operand, arg))
                return false;
            continue;
        }
        const Word word = Split(arg);
        const std::optional<std::size_t> row = RowNamed(rows, word.name);
        if (!row) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        std::string value;
        if (IsSwitch(rows[*row])) {
            if (word.value) {
                error = word.name + " takes no value";
                return false;
            }
        } else if (word.value) {
            value = *word.value;
        } else if (i + 1 < args.size()) {
            // The next argument is the value even when it begins with a dash: "--at -5" gives
            // "-5".
            value = args[++i];
        } else {
            error = word.name + " needs a value: " + word.name + " " + rows[*row].argument;
            return false;
        }
        given[*row] = true;
        if (!take(*row, value))
            return false;
    }
    // Checked once all arguments are read; only the first missing row in table order is named.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].presence == Presence::Required && !given[i]) {
            error = "missing " + FirstName(rows[i]) + " " + rows[i].argument + ": " + rows[i].line;
            return false;
        }
    return true;
}

// Unknown options are passed over, so a --help after one still counts.
bool WantsHelp(const std::vector<OptionInfo>& rows, const Arguments& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
        const Word word = Split(arg);
        const std::optional<std::size_t> row = RowNamed(rows, word.name);
        // In "--out --help", with --out taking a value, the second word is that value and not a
        // call for help.
        if (row && !IsSwitch(rows[*row]) && !word.value)
            ++i; // its value, whatever it reads
    }
    return false;
}

} // namespace edhost
