// `panel --png DIR`: the tool window opened headless and pictured on each of
// its pages, as a user who turns the pages would see it. The host reaches
// the window only as Qt widgets: the pages are the tabs of its page control,
// and each picture is named after its page: 0-emission.png, 1-flow.png, …
#include "HeadlessCommands.h"

#include "CommandHelp.h"
#include "HeadlessHost.h"
#include "OutputPaths.h"
#include "PngWriter.h"
#include "QuotedPath.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <filesystem>
#include <vector>

namespace edhost {

namespace {

struct PanelOptions {
    std::string dir;
    std::string module = DefaultModulePath();
};

const OptionTable<PanelOptions>& PanelOptionTable()
{
    static const OptionTable<PanelOptions> table = {
        {{"--png", "DIR", "", "the folder the pictures go to (made when missing, inside one that exists)",
          Presence::Required},
         [](PanelOptions& o, const std::string& v, std::string&) {
             o.dir = v;
             return true;
         }},
        {{"--module", "FILE", "the one built beside the host", "the plug-in module to load"},
         [](PanelOptions& o, const std::string& v, std::string&) {
             o.module = v;
             return true;
         }},
    };
    return table;
}

std::string PictureName(int page, const QString& caption)
{
    QString name = caption.toLower().remove(QLatin1Char('&'));
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return std::to_string(page) + "-" + name.toStdString() + ".png";
}

// The exit status, and the pictures' names in page order. A picture that
// cannot be written takes back those written before it (ExitUsage, as for
// every output).
int WritePages(QWidget* window, const std::string& dir, std::vector<std::string>& names, std::string& error)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (pages == nullptr) {
        error = "the tool window has no page control";
        return ExitFailed;
    }
    const int shown = pages->currentIndex();
    std::vector<std::string> written;
    bool failed = false;
    for (int page = 0; page < pages->count() && !failed; ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents(); // the page lays itself out and paints once
        const std::string name = PictureName(page, pages->tabText(page));
        const std::string path = (std::filesystem::path(dir) / name).string();
        failed = !WritePngAtomically(window->grab().toImage(), path, error);
        if (!failed) {
            written.push_back(path);
            names.push_back(name);
        }
    }
    pages->setCurrentIndex(shown);
    std::error_code ignored;
    if (failed)
        for (const std::string& path : written)
            std::filesystem::remove(path, ignored);
    return failed ? ExitUsage : ExitOk;
}

// "panel: wrote 7 pictures of the tool window, one a page, to 'DIR': 0-emission.png, ..."
std::string Summary(const std::string& dir, const std::vector<std::string>& names)
{
    std::string text = "panel: wrote " + std::to_string(names.size()) +
                       " pictures of the tool window, one a page, to " + edexport::QuotedPath(dir) + ":";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

} // namespace

const CommandInfo& PanelInfo()
{
    static const CommandInfo info = {
        "panel",
        "write a picture of the tool window on each of its pages",
        "Without a display: opens the tool window in the stand-in host, turns to each of its seven pages and "
        "writes what it shows as DIR/0-emission.png, 1-flow.png, ... 6-material.png.",
        Describe(PanelOptionTable()),
        "panel --png panel-pictures",
    };
    return info;
}

int RunPanel(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    PanelOptions options;
    if (!ReadOptions(PanelOptionTable(), args, options, error)) {
        err << "panel: " << error << '\n' << UsageLine(PanelInfo()) << '\n';
        return ExitUsage;
    }
    bool created = false;
    if (!PrepareFolder(options.dir, created, error)) {
        err << "panel: " << error << '\n';
        return ExitUsage;
    }
    HeadlessHost host(false);
    if (!host.LoadModule(options.module, error)) {
        err << "panel: " << error << '\n';
        return ExitUsage;
    }
    QWidget* window = host.OpenToolWindow(error);
    std::vector<std::string> names;
    const int status = window == nullptr ? ExitFailed : WritePages(window, options.dir, names, error);
    if (status != ExitOk) {
        err << "panel: " << error << '\n';
        std::error_code ignored;
        if (created)
            std::filesystem::remove(options.dir, ignored); // only when it stayed empty
        return status;
    }
    // The command's result, on the standard output, which is an output too.
    out << Summary(options.dir, names) << '\n';
    return status;
}

} // namespace edhost
