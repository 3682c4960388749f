#include "CommandLine.h"

#include <filesystem>

namespace edhost {

namespace {

void PrintUsage(const std::vector<Subcommand>& table, std::ostream& err)
{
    err << "usage: emberdrift-host COMMAND [OPTIONS]\n";
    for (const Subcommand& command : table)
        err << "  " << command.name << (command.usage[0] != '\0' ? " " : "") << command.usage << '\n';
}

} // namespace

int RunSubcommand(const std::vector<Subcommand>& table, const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        PrintUsage(table, err);
        return ExitUsage;
    }
    for (const Subcommand& command : table)
        if (args[0] == command.name)
            return command.run(Arguments(args.begin() + 1, args.end()), out, err);
    err << "'" << args[0] << "' is not built yet\n";
    return ExitUsage;
}

std::string DefaultModulePath()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::filesystem::path bin = failed ? std::filesystem::current_path(failed) : self.parent_path();
    return (bin / ".." / "lib" / "Emberdrift2.tsx").lexically_normal().string();
}

} // namespace edhost
