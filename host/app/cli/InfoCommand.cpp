/*
 * Reads a plug-in module and prints what it says about itself, saving its tool-button bitmap on
 * request. One option table drives both the parsing and the help. A run ends early on bad
 * arguments or a module that does not load; after that the steps are independent, so a missing
 * description string does not keep the bitmap from being written. Results go to `out`, problems to
 * `err`, and the outcomes of the last two steps are merged into one exit status.
 */
#include "InfoCommand.h"

#include "BitmapFile.h"
#include "CommandHelp.h"
#include "PluginModule.h"

#include <optional>

namespace edhost {

namespace {

struct InfoOptions {
    std::string module;
    // Kept apart from the path, so a module given as an empty string still counts as given and is
    // not replaced by the default.
    bool haveModule = false;
    std::optional<std::string> bitmap;
};

// Serves both the operand and --module, so the two share one limit: `info a.so --module b.so` is
// refused, and so is the same path given twice.
bool TakeModule(InfoOptions& options, const std::string& path, std::string& error)
{
    if (options.haveModule) {
        error = "more than one module given ('" + path + "')";
        return false;
    }
    options.module = path;
    options.haveModule = true;
    return true;
}

const OptionTable<InfoOptions>& InfoOptionTable()
{
    static const OptionTable<InfoOptions> table = {
        {{"MODULE", "", "the one built beside the host", "the plug-in module to read"}, TakeModule},
        {{"--module", "FILE", "", "the same as MODULE"}, TakeModule},
        {{"--bitmap", "FILE", "", "also write the tool button's bitmap as a Windows bitmap (.bmp)"},
         [](InfoOptions& o, const std::string& v, std::string&) {
             o.bitmap = v;
             return true;
         }},
    };
    return table;
}

void PrintDescription(const PluginModule& module, std::ostream& out)
{
    const TsxDescription& d = module.Description();
    out << "module:      " << module.Path() << '\n'
        << "name:        " << d.name << '\n'
        << "vendor:      " << d.vendor << '\n'
        << "bitmap id:   " << d.bitmapId << '\n'
        << "string id:   " << d.stringId << '\n';
}

// The description string, or why there is none (then false).
bool PrintDescriptionString(const PluginModule& module, std::ostream& out, std::ostream& err)
{
    if (!module.Resources()) {
        err << "info: " << module.Path() << ": " << module.ResourcesError() << '\n';
        return false;
    }
    std::string error;
    const std::optional<std::string> text =
        module.Resources()->String(module.Description().stringId, LanguageEnglishUS, &error);
    if (!text) {
        err << "info: " << module.Path() << ": " << error << '\n';
        return false;
    }
    out << "description: " << *text << '\n';
    return true;
}

// The exit status: the bitmap written, the module without one (ExitFailed)
// or a file that cannot be written (ExitUsage, as for every output).
int WriteBitmap(const PluginModule& module, const std::string& path, std::ostream& out, std::ostream& err)
{
    // Starts as the reason the resources could not be read, which is what gets printed when Find
    // is not called.
    std::string error = module.ResourcesError();
    std::optional<std::vector<uint8_t>> dib;
    if (module.Resources())
        dib = module.Resources()->Find(ResourceTypeBitmap, module.Description().bitmapId, LanguageEnglishUS, &error);
    if (!dib) {
        err << "info: " << module.Path() << ": " << error << '\n';
        return ExitFailed;
    }
    if (!WriteBitmapFile(path, *dib, &error)) {
        err << "info: " << error << '\n';
        return ExitUsage;
    }
    out << "bitmap:      " << path << " (" << dib->size() << " bytes of bitmap)\n";
    return ExitOk;
}

} // namespace

const CommandInfo& InfoInfo()
{
    static const CommandInfo info = {
        "info",
        "print the plug-in module's description record and resources",
        "Loads the module as the host does and prints its description record (name, vendor, the ids of its "
        "bitmap and string) and its description string, read from the resources inside the module file.",
        Describe(InfoOptionTable()),
        "info --bitmap tool-button.bmp",
    };
    return info;
}

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    InfoOptions options;
    if (!ReadOptions(InfoOptionTable(), args, options, error)) {
        err << "info: " << error << '\n' << UsageLine(InfoInfo()) << '\n';
        return ExitUsage;
    }
    if (!options.haveModule)
        options.module = DefaultModulePath();
    const std::unique_ptr<PluginModule> module = PluginModule::Open(options.module, &error);
    if (!module) {
        err << "info: " << error << '\n';
        return ExitUsage; // as every subcommand answers a module that does not load
    }
    PrintDescription(*module, out);
    // A missing string is remembered rather than returned at once, so that the bitmap still gets
    // its turn.
    const bool complete = PrintDescriptionString(*module, out, err);
    const int bitmap = options.bitmap ? WriteBitmap(*module, *options.bitmap, out, err) : ExitOk;
    // The bitmap's failure outranks the string's: with no string and an unwritable bitmap path the
    // status is ExitUsage; with no string and the bitmap written, or not asked for, it is
    // ExitFailed.
    return bitmap != ExitOk ? bitmap : complete ? ExitOk : ExitFailed;
}

} // namespace edhost
