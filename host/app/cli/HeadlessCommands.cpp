// `record` and `preview`: their options, then the headless run.
#include "HeadlessCommands.h"

#include "CommandHelp.h"
#include "HeadlessRunner.h"

namespace edhost {

namespace {

int RunMode(HeadlessMode mode, const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<HeadlessOptions> options = ParseHeadlessOptions(mode, args, error);
    if (!options) {
        err << ModeName(mode) << ": " << error << '\n'
            << UsageLine(mode == HeadlessMode::Record ? RecordInfo() : PreviewInfo()) << '\n';
        return ExitUsage;
    }
    return RunHeadless(*options, out, err);
}

} // namespace

int RunRecord(const Arguments& args, std::ostream& out, std::ostream& err)
{
    return RunMode(HeadlessMode::Record, args, out, err);
}

int RunPreview(const Arguments& args, std::ostream& out, std::ostream& err)
{
    return RunMode(HeadlessMode::Preview, args, out, err);
}

} // namespace edhost
