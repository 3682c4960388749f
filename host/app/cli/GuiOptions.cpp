#include "GuiOptions.h"

#include <charconv>

namespace edgui {

namespace {

constexpr int kMinSide = 320;
constexpr int kMaxSide = 8192;
constexpr int kMaxFrames = 100000;

std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ReadSize(const std::string& text, GuiOptions& options, std::string& error)
{
    const std::size_t x = text.find('x');
    const std::optional<int> w = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(x + 1));
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) {
        error = "--size wants WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                ", not '" + text + "'";
        return false;
    }
    options.width = *w;
    options.height = *h;
    return true;
}

bool SetModule(const std::string& path, GuiOptions& options, std::string& error)
{
    if (!options.module.empty()) {
        error = "one module only, not '" + options.module + "' and '" + path + "'";
        return false;
    }
    options.module = path;
    return true;
}

} // namespace

std::optional<GuiOptions> ParseGuiOptions(const edhost::Arguments& args, std::string& error)
{
    GuiOptions options;
    bool framesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--size" || arg == "--screenshot" || arg == "--frames" || arg == "--scenario" || arg == "--module") {
            if (!hasValue) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string& value = args[++i];
            if (arg == "--size" && !ReadSize(value, options, error))
                return std::nullopt;
            if (arg == "--screenshot")
                options.screenshot = value;
            if (arg == "--scenario")
                options.scenario = value;
            if (arg == "--module" && !SetModule(value, options, error))
                return std::nullopt;
            if (arg == "--frames") {
                const std::optional<int> frames = WholeNumber(value);
                if (!frames || *frames < 1 || *frames > kMaxFrames) {
                    error = "--frames wants a whole number from 1 to " + std::to_string(kMaxFrames) + ", not '" +
                            value + "'";
                    return std::nullopt;
                }
                options.frames = *frames;
                framesGiven = true;
            }
        } else if (arg == "--start-preview") {
            options.startPreview = true;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else if (!SetModule(arg, options, error)) {
            return std::nullopt;
        }
    }
    if (options.startPreview && options.screenshot.empty()) {
        error = "--start-preview goes with --screenshot";
        return std::nullopt;
    }
    if (framesGiven && !options.startPreview) {
        error = "--frames goes with --start-preview";
        return std::nullopt;
    }
    return options;
}

} // namespace edgui
