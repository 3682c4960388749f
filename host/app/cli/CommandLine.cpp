#include "CommandLine.h"

#include "CommandHelp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace edhost {

namespace {

bool AsksForHelp(const std::string& arg)
{
    return arg == "help" || arg == "--help" || arg == "-h";
}

void PrintCommands(const std::vector<Subcommand>& table, std::ostream& out)
{
    out << "usage: " << ProgramName() << " COMMAND [OPTIONS]\n\ncommands:\n";
    std::size_t width = 0;
    for (const Subcommand& command : table)
        width = std::max(width, std::strlen(command.name));
    for (const Subcommand& command : table)
        out << "  " << command.name << std::string(width - std::strlen(command.name) + 2, ' ') << command.info().line
            << '\n';
    out << "\n" << ProgramName() << " COMMAND --help tells what a command does and lists its options.\n";
}

const Subcommand* Find(const std::vector<Subcommand>& table, const std::string& name)
{
    for (const Subcommand& command : table)
        if (name == command.name)
            return &command;
    return nullptr;
}

// What a command printed is an output like its files: when the standard
// output cannot take it (a full disk, a closed pipe) the command says so and
// exits with ExitUsage, unless it has already failed with a message of its
// own, which then stays the only one.
int WithStandardOutputWritten(const std::string& name, int code, std::ostream& out, std::ostream& err)
{
    const bool goodSoFar = bool(out);
    errno = 0;
    out.flush();
    if (out || code == ExitUsage)
        return code;
    // The reason is known only when the flush itself failed; an earlier
    // write's has long been overwritten.
    const int reason = goodSoFar ? errno : 0;
    err << name << ": cannot write the standard output" << (reason != 0 ? ": " : "")
        << (reason != 0 ? std::strerror(reason) : "") << '\n';
    return ExitUsage;
}

} // namespace

int RunSubcommand(const std::vector<Subcommand>& table, const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        PrintCommands(table, err);
        return ExitUsage;
    }
    if (AsksForHelp(args[0])) {
        const Subcommand* command = args.size() > 1 ? Find(table, args[1]) : nullptr;
        if (command != nullptr)
            PrintHelp(command->info(), out);
        else
            PrintCommands(table, out);
        return WithStandardOutputWritten(args[0], ExitOk, out, err);
    }
    const Subcommand* command = Find(table, args[0]);
    if (command == nullptr) {
        std::string names;
        for (const Subcommand& known : table)
            names += (names.empty() ? "" : ", ") + std::string(known.name);
        err << "'" << args[0] << "' is not built yet (the commands: " << names << ")\n";
        return ExitUsage;
    }
    const Arguments rest(args.begin() + 1, args.end());
    if (WantsHelp(command->info().options, rest)) {
        PrintHelp(command->info(), out);
        return WithStandardOutputWritten(command->name, ExitOk, out, err);
    }
    return WithStandardOutputWritten(command->name, command->run(rest, out, err), out, err);
}

std::string DefaultModulePath()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::filesystem::path bin = failed ? std::filesystem::current_path(failed) : self.parent_path();
    return (bin / ".." / "lib" / "Emberdrift2.tsx").lexically_normal().string();
}

} // namespace edhost
