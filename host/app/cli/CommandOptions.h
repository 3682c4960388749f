// CommandOptions — a command's options declared once, as rows of a table:
// each row's names, its argument, what holds without it, one line of what
// it does, and the function that takes its value into the command's
// options. The reader of the command line and the help printer both work
// from these rows, so the help cannot tell of an option the command does
// not take, nor leave one out.
//
// A row whose name does not begin with '-' is an operand ("MODULE"): the
// bare arguments go to it. "--name=VALUE" is read as "--name VALUE"; after
// "--" every argument is an operand.
#pragma once

#include "CommandLine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace edhost {

enum class Presence {
    Optional, // [--frames N]
    Required, // -o OUT.glb
    Repeated, // [--set CONTROL=VALUE]...
};

struct OptionInfo {
    const char* names;    // "--frames", several as "-o, --output", an operand as "MODULE"
    const char* argument; // "N", "FILE.json"; "" for a switch and for an operand
    const char* fallback; // what holds when it is not given ("120"); "" when nothing needs saying
    const char* line;     // what it does, in one line
    Presence presence = Presence::Optional;
};

// What `COMMAND --help` prints: the command's name, what it does (in a
// line for the list of commands, and in full), its options and an example
// (a command line after the program's name).
struct CommandInfo {
    const char* name;
    const char* line;
    const char* summary;
    std::vector<OptionInfo> options;
    const char* example;
};

// An operand's row: its name does not begin with '-'.
bool IsOperand(const OptionInfo& row);
// "-o" of "-o, --output".
std::string FirstName(const OptionInfo& row);

template <typename Options>
struct Option {
    OptionInfo info;
    // Takes `value` ("" for a switch) into `options`; false, with `error`
    // saying why, for a value the option cannot take.
    bool (*take)(Options& options, const std::string& value, std::string& error);
};

template <typename Options>
using OptionTable = std::vector<Option<Options>>;

template <typename Options>
std::vector<OptionInfo> Describe(const OptionTable<Options>& table)
{
    std::vector<OptionInfo> rows;
    for (const Option<Options>& option : table)
        rows.push_back(option.info);
    return rows;
}

// Goes through `args` by the rows, calling `take` with the row and the
// value of each option or operand in the order given; false, with `error`
// saying what is wrong, for an unknown option, a missing or unwanted
// value, a stray argument, a required option left out, or when `take`
// refuses a value.
bool ScanArguments(const std::vector<OptionInfo>& rows, const Arguments& args,
                   const std::function<bool(std::size_t row, const std::string& value)>& take, std::string& error);

// The arguments read into `options` by the table.
template <typename Options>
bool ReadOptions(const OptionTable<Options>& table, const Arguments& args, Options& options, std::string& error)
{
    return ScanArguments(
        Describe(table), args,
        [&](std::size_t row, const std::string& value) { return table[row].take(options, value, error); }, error);
}

// Whether `--help` or `-h` stands where an option may stand.
bool WantsHelp(const std::vector<OptionInfo>& rows, const Arguments& args);

} // namespace edhost
