// `controls [PAGE] [--json|--markdown]`: the tool window opened headless,
// as `panel` opens it, and its controls listed from the live widgets.
#include "ControlsCommand.h"

#include "CommandHelp.h"
#include "ControlCatalog.h"
#include "ControlsListing.h"
#include "HeadlessHost.h"

#include <algorithm>
#include <cctype>

namespace edhost {

namespace {

// Text is both the default listing and the mark of "no format chosen yet"; TakeFormat relies on
// that second meaning.
enum class Format { Text, Json, Markdown };

struct ControlsOptions {
    std::string page;
    Format format = Format::Text;
    std::string module = DefaultModulePath();
};

// Takes a format only while none is set or the same one is set. `--json --json` passes, since the
// second finds Json already there; `--json --markdown` fails at the second, whichever of the two
// comes first.
bool TakeFormat(ControlsOptions& options, Format format, std::string& error)
{
    if (options.format != Format::Text && options.format != format) {
        error = "--json and --markdown do not go together";
        return false;
    }
    options.format = format;
    return true;
}

// Built on the first call and kept, so RunControls reads arguments by the same rows that
// ControlsInfo describes.
const OptionTable<ControlsOptions>& ControlsOptionTable()
{
    static const OptionTable<ControlsOptions> table = {
        {{"PAGE", "", "every page", "only the controls of this page: Emission, Flow, Forces, ... (any case)"},
         [](ControlsOptions& o, const std::string& v, std::string& e) {
             // An empty page stands for "every page", so a non-empty one here means that a PAGE
             // was already taken.
             if (!o.page.empty()) {
                 e = "one page only, not '" + o.page + "' and '" + v + "'";
                 return false;
             }
             o.page = v;
             return true;
         }},
        {{"--json", "", "", "as JSON: one object per control, with its range, step, default and edit box"},
         [](ControlsOptions& o, const std::string&, std::string& e) { return TakeFormat(o, Format::Json, e); }},
        {{"--markdown", "", "", "as the Markdown of docs/controls.md"},
         [](ControlsOptions& o, const std::string&, std::string& e) { return TakeFormat(o, Format::Markdown, e); }},
        {{"--module", "FILE", "the one built beside the host", "the plug-in module to load"},
         [](ControlsOptions& o, const std::string& v, std::string&) {
             // Replaces the DefaultModulePath() set when the options were made; no check here that
             // the file exists, which is left to LoadModule.
             o.module = v;
             return true;
         }},
    };
    return table;
}

// Goes byte by byte. The lambda takes unsigned char because std::tolower is undefined for negative
// values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The page's controls, or nothing with `error` naming the pages there are.
bool OnlyPage(std::vector<ControlEntry>& controls, const std::string& page, std::string& error)
{
    std::vector<ControlEntry> kept;
    std::string pages;
    for (ControlEntry& entry : controls) {
        // The quotes are part of what is searched for, so a page whose name lies inside another's
        // is still listed: with 'Flow map' noted, 'Flow' with its closing quote is not found and
        // gets added.
        if (pages.find("'" + entry.page + "'") == std::string::npos)
            pages += (pages.empty() ? "'" : ", '") + entry.page + "'";
        // An entry is moved out only on a match, after its page has been noted above. When nothing
        // matches, nothing has moved and `controls` is as it was.
        if (Lower(entry.page) == Lower(page))
            kept.push_back(std::move(entry));
    }
    if (kept.empty()) {
        error = "no page '" + page + "' in the tool window (its pages: " + pages + ")";
        return false;
    }
    controls = std::move(kept);
    return true;
}

} // namespace

const CommandInfo& ControlsInfo()
{
    static const CommandInfo info = {
        "controls",
        "list the controls that --set and scenarios accept",
        "Opens the tool window headless and lists every control that --set and a scenario's settings and actions "
        "accept, page by page: the name to use, the caption or group label the window shows, its kind, range, step "
        "and its value as the window opens, and what it drives. The list is read from the live window by the same "
        "lookup that --set uses.",
        Describe(ControlsOptionTable()),
        "controls Flow",
    };
    return info;
}

int RunControls(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    ControlsOptions options;
    // A bad command line ends here, before the host is made or a module loaded.
    if (!ReadOptions(ControlsOptionTable(), args, options, error)) {
        err << "controls: " << error << '\n' << UsageLine(ControlsInfo()) << '\n';
        return ExitUsage;
    }
    HeadlessHost host(false);
    // A module that does not load counts as bad input (ExitUsage), whereas a tool window that does
    // not open is a failed run (ExitFailed).
    if (!host.LoadModule(options.module, error)) {
        err << "controls: " << error << '\n';
        return ExitUsage;
    }
    QWidget* window = host.OpenToolWindow(error);
    if (window == nullptr) {
        err << "controls: " << error << '\n';
        return ExitFailed;
    }
    std::vector<ControlEntry> controls = CatalogControls(window);
    // The page can be checked only now, because the valid names come from the controls of the open
    // window. An unknown page therefore costs a full start before it is refused.
    if (!options.page.empty() && !OnlyPage(controls, options.page, error)) {
        err << "controls: " << error << '\n';
        return ExitUsage;
    }
    if (options.format == Format::Json)
        PrintControlsJson(controls, out);
    else if (options.format == Format::Markdown)
        PrintControlsMarkdown(controls, out);
    else
        PrintControlsText(controls, out);
    return ExitOk;
}

} // namespace edhost
