#include "CommandLine.h"

#include "CommandHelp.h"

#include <algorithm>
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
        return ExitOk;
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
        return ExitOk;
    }
    return command->run(rest, out, err);
}

std::string DefaultModulePath()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::filesystem::path bin = failed ? std::filesystem::current_path(failed) : self.parent_path();
    return (bin / ".." / "lib" / "Emberdrift2.tsx").lexically_normal().string();
}

} // namespace edhost
