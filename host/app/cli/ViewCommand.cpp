/*
 * Turns one recording into a web page and reports the result. The arguments are read first, then
 * the page's path is settled and checked, and only then are the stop signals set up and the page
 * written, with its progress shown on the way. Everything the command says goes to `err`, the
 * summary included; the standard output stays unused.
 */
#include "ViewCommand.h"

#include "CommandHelp.h"
#include "ProgressBar.h"
#include "RecordingPage.h"
#include "RunSummary.h"
#include "StopSignals.h"

#include <filesystem>

#include <unistd.h>

namespace edhost {

namespace {

struct ViewOptions {
    std::string recording;
    std::string page; // else the recording's name with .html
    bool quiet = false;
};

const OptionTable<ViewOptions>& ViewOptionTable()
{
    static const OptionTable<ViewOptions> table = {
        {{"REC.glb", "", "", "the recording: a glb that record wrote, or any glTF 2.0 binary file", Presence::Required},
         [](ViewOptions& o, const std::string& v, std::string& e) {
             // A non-empty recording marks the operand as taken, so a second one is refused
             // instead of replacing the first.
             if (!o.recording.empty()) {
                 e = "one recording at a time, not also '" + v + "'";
                 return false;
             }
             o.recording = v;
             return true;
         }},
        {{"-o, --output", "PAGE.html", "REC.html beside the recording", "the page to write"},
         [](ViewOptions& o, const std::string& v, std::string&) {
             o.page = v;
             return true;
         }},
        {{"--quiet", "", "", "no progress bar, no summary: only errors and warnings"},
         [](ViewOptions& o, const std::string&, std::string&) {
             o.quiet = true;
             return true;
         }},
    };
    return table;
}

std::string PageBeside(const std::string& recording)
{
    // Swaps only the last extension and keeps the folder: runs/a.b.glb gives runs/a.b.html, and a
    // name without an extension gains .html.
    return std::filesystem::path(recording).replace_extension(".html").string();
}

} // namespace

const CommandInfo& ViewInfo()
{
    static const CommandInfo info = {
        "view",
        "write the web page that plays a recording in a browser",
        "Writes one self-contained HTML file that plays the recording offline, from file:// too: the Babylon.js "
        "player and the glb inside it. It plays at the recording's frame rate with play and pause, a frame slider "
        "and counter, an orbit camera framed on the particles (or the camera given in the page's address: "
        "#target=X,Y,Z&distance=D&yaw=DEG&pitch=DEG&fov=DEG), and the colours of each life. A page over 100 MB "
        "is written with a warning.",
        Describe(ViewOptionTable()),
        "view fountain.glb -o fountain.html",
    };
    return info;
}

int RunView(const Arguments& args, std::ostream&, std::ostream& err)
{
    std::string error;
    ViewOptions options;
    if (!ReadOptions(ViewOptionTable(), args, options, error)) {
        err << "view: " << error << '\n' << UsageLine(ViewInfo()) << '\n';
        return ExitUsage;
    }
    // An empty value for -o counts as none given. The default has to be filled in before the check
    // below, which looks at the final path.
    if (options.page.empty())
        options.page = PageBeside(options.recording);
    if (!CheckPagePath(options.page, options.recording, error)) {
        err << "view: " << error << '\n';
        return ExitUsage;
    }
    edexport::StopOnSignals("view", options.page);
    ProgressBar progress(err, "view", options.quiet, isatty(STDERR_FILENO) == 1);
    PageResult page;
    // Holds `progress` by reference, so it must not be called after this function returns.
    const auto step = [&progress](double fraction) { progress.Step("page", fraction); };
    if (!WriteRecordingPage(options.recording, options.page, step, page, error)) {
        progress.Clear();
        err << "view: " << error << '\n';
        return ExitUsage; // a recording it cannot take, or a page it cannot write
    }
    progress.Finish("view: wrote " + WrittenFiles(options.page));
    // Not tied to --quiet, which promises to keep warnings. The page has been written by now, so a
    // warning leaves the status at ExitOk.
    if (!page.warning.empty())
        err << "view: warning: " << page.warning << '\n';
    return ExitOk;
}

} // namespace edhost
