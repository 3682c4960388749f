#include "InfoCommand.h"

#include "BitmapFile.h"
#include "PluginModule.h"

#include <optional>

namespace edhost {

namespace {

struct InfoOptions {
    std::string module;
    std::optional<std::string> bitmap;
};

std::optional<InfoOptions> ParseInfo(const Arguments& args, std::ostream& err)
{
    InfoOptions options;
    bool haveModule = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--bitmap") {
            if (i + 1 >= args.size()) {
                err << "info: --bitmap needs a file name\n";
                return std::nullopt;
            }
            options.bitmap = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            err << "info: unknown option '" << arg << "'\n";
            return std::nullopt;
        } else if (!haveModule) {
            options.module = arg;
            haveModule = true;
        } else {
            err << "info: more than one module given ('" << arg << "')\n";
            return std::nullopt;
        }
    }
    if (!haveModule)
        options.module = DefaultModulePath();
    return options;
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

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const std::optional<InfoOptions> options = ParseInfo(args, err);
    if (!options) {
        err << "usage: emberdrift-host info " << InfoUsage << '\n';
        return ExitUsage;
    }
    std::string error;
    const std::unique_ptr<PluginModule> module = PluginModule::Open(options->module, &error);
    if (!module) {
        err << "info: " << error << '\n';
        return ExitUsage; // as every subcommand answers a module that does not load
    }
    PrintDescription(*module, out);
    const bool complete = PrintDescriptionString(*module, out, err);
    const int bitmap = options->bitmap ? WriteBitmap(*module, *options->bitmap, out, err) : ExitOk;
    return bitmap != ExitOk ? bitmap : complete ? ExitOk : ExitFailed;
}

} // namespace edhost
