#include "CommandLine.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace edhost {

namespace {

void PrintUsage(const std::vector<Subcommand>& table, std::ostream& err)
{
    err << "usage: emberdrift-host COMMAND [OPTIONS]\n";
    for (const Subcommand& command : table)
        err << "  " << command.name << (command.usage[0] != '\0' ? " " : "") << command.usage << '\n';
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
        PrintUsage(table, err);
        return ExitUsage;
    }
    for (const Subcommand& command : table)
        if (args[0] == command.name)
            return WithStandardOutputWritten(command.name,
                                             command.run(Arguments(args.begin() + 1, args.end()), out, err), out, err);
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
