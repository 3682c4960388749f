/*
 * Turns the command line of `gui` into GuiOptions, or into one error message. The rows of the
 * option table each check and store a single value, and ParseGuiOptions then checks the rules that
 * span several options, once all arguments are read, so their order does not matter. The table
 * works on a wrapper, ReadGui, which also notes whether --frames was given. GuiInfo describes the
 * same table for the help.
 */
#include "GuiOptions.h"

#include <charconv>

namespace edgui {

namespace {

// All three limits are inclusive: a side of 320 or 8192 and a count of 100000 are accepted.
constexpr int kMinSide = 320;
constexpr int kMaxSide = 8192;
constexpr int kMaxFrames = 100000;

// from_chars skips no leading space and takes no "+", and the test of `end` refuses anything left
// over, so " 60", "+60" and "60px" all give nothing. So do an empty text and a number too large
// for int. Negative numbers do pass; the callers check the range.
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
    // "1280x800" splits at index 4 into "1280" and "800". With "1280x800x2" the second part is
    // "800x2", which WholeNumber refuses.
    const std::size_t x = text.find('x');
    // Without an "x" neither half is parsed: x + 1 would wrap from npos to 0, and the whole text
    // would be read as the height.
    const std::optional<int> w = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(x + 1));
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) {
        error = "--size wants WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                ", not '" + text + "'";
        return false;
    }
    // Stored only after both sides have passed, so a refused size never leaves one side changed.
    options.width = *w;
    options.height = *h;
    return true;
}

// MODULE and --module both come here, so giving the two together is refused like giving either
// twice, even when the paths are equal. An empty module means that none has been given.
bool SetModule(GuiOptions& options, const std::string& path, std::string& error)
{
    if (!options.module.empty()) {
        error = "one module only, not '" + options.module + "' and '" + path + "'";
        return false;
    }
    options.module = path;
    return true;
}

// --frames given: it goes with --start-preview.
struct ReadGui {
    GuiOptions options;
    // Needed because options.frames starts at 60: from the number alone, `--frames 60` could not
    // be told from no --frames at all.
    bool framesGiven = false;
};

const edhost::OptionTable<ReadGui>& GuiOptionTable()
{
    using edhost::Presence;
    static const edhost::OptionTable<ReadGui> table = {
        {{"MODULE", "", "the one built beside the host", "the plug-in module to load"},
         [](ReadGui& r, const std::string& v, std::string& e) { return SetModule(r.options, v, e); }},
        {{"--module", "FILE", "", "the same as MODULE"},
         [](ReadGui& r, const std::string& v, std::string& e) { return SetModule(r.options, v, e); }},
        {{"--scenario", "NAME|FILE.json", "none: the window as it opens",
          "set up the scene and the tool window as record and preview do, ready for Start"},
         [](ReadGui& r, const std::string& v, std::string&) {
             r.options.scenario = v;
             return true;
         }},
        {{"--size", "WxH", "1280x800", "the window's size in pixels"},
         [](ReadGui& r, const std::string& v, std::string& e) { return ReadSize(v, r.options, e); }},
        {{"--screenshot", "FILE.png", "", "open the window, click the tool button, write the window as PNG and quit"},
         [](ReadGui& r, const std::string& v, std::string&) {
             r.options.screenshot = v;
             return true;
         }},
        {{"--start-preview", "", "", "with --screenshot: click Start and let --frames frames run first"},
         [](ReadGui& r, const std::string&, std::string&) {
             r.options.startPreview = true;
             return true;
         }},
        {{"--frames", "N", "60", "with --start-preview: frames to run before the picture"},
         [](ReadGui& r, const std::string& v, std::string& e) {
             const std::optional<int> frames = WholeNumber(v);
             // The optional must be tested first; the comparisons after it read its value.
             if (!frames || *frames < 1 || *frames > kMaxFrames) {
                 e = "--frames wants a whole number from 1 to " + std::to_string(kMaxFrames) + ", not '" + v + "'";
                 return false;
             }
             r.options.frames = *frames;
             r.framesGiven = true;
             return true;
         }},
    };
    return table;
}

} // namespace

const edhost::CommandInfo& GuiInfo()
{
    static const edhost::CommandInfo info = {
        "gui",
        "the interactive stand-in modeller with the plug-in's tool button",
        "Opens \"Emberdrift host\", the stand-in modeller, on your display: the viewport, a tool bar with the "
        "plug-in's tool button, the material editor, the timeline and a status bar. A click on the tool button opens "
        "the tool window. In the viewport a left drag orbits and a click selects; only the selection moves, when a "
        "drag starts on it or its handle (with alt: turns); middle drag pans, the wheel zooms. Edit has undo and "
        "redo; File > Save Recording As writes a recording, and quitting asks while one is not saved. It needs a "
        "display: without an X server run it under xvfb-run -a.",
        edhost::Describe(GuiOptionTable()),
        "gui --scenario fountain",
    };
    return info;
}

std::optional<GuiOptions> ParseGuiOptions(const edhost::Arguments& args, std::string& error)
{
    ReadGui read;
    if (!edhost::ReadOptions(GuiOptionTable(), args, read, error))
        return std::nullopt;
    // Checked before --frames, so `--frames 10 --start-preview` without --screenshot is told about
    // the missing --screenshot.
    if (read.options.startPreview && read.options.screenshot.empty()) {
        error = "--start-preview goes with --screenshot";
        return std::nullopt;
    }
    // Goes by whether the option was given, not by its value: `--screenshot a.png --frames 60` is
    // refused although 60 is the default.
    if (read.framesGiven && !read.options.startPreview) {
        error = "--frames goes with --start-preview";
        return std::nullopt;
    }
    // Only the options leave; framesGiven has done its work in the check above.
    return read.options;
}

} // namespace edgui
