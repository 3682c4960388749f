// `record` and `preview`: their options, then the headless run.
#include "HeadlessCommands.h"

#include "CommandHelp.h"
#include "HeadlessRunner.h"

namespace edhost {

namespace {

int RunMode(HeadlessMode mode, const Arguments& args, bool held, std::ostream& out, std::ostream& err)
{
    std::string error;
    std::optional<HeadlessOptions> options = ParseHeadlessOptions(mode, args, error);
    if (!options) {
        // The message is followed by the usage line of the command that was run, so a new mode
        // needs its own choice here.
        err << ModeName(mode) << ": " << error << '\n'
            << UsageLine(mode == HeadlessMode::Record ? RecordInfo() : PreviewInfo()) << '\n';
        return ExitUsage;
    }
    // Set after parsing because `held` comes from the caller and not from an option.
    options->held = held;
    return RunHeadless(*options, out, err);
}

} // namespace

int RunRecord(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // The word counts only as the very first argument and is dropped before parsing, so the option
    // table never sees it and the help does not list it. Anywhere else it is read as an ordinary
    // argument.
    if (!args.empty() && args[0] == HeldRecordWord)
        return RunMode(HeadlessMode::Record, Arguments(args.begin() + 1, args.end()), true, out, err);
    return RunMode(HeadlessMode::Record, args, false, out, err);
}

int RunPreview(const Arguments& args, std::ostream& out, std::ostream& err)
{
    return RunMode(HeadlessMode::Preview, args, false, out, err);
}

} // namespace edhost
