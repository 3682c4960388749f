/*
 * Reads the options of `record` and `preview` into one HeadlessOptions and supplies the help text
 * of both. Each command's table is the shared rows followed by its own, built once and then used
 * for parsing and for help alike. A row's function checks its value in isolation and either stores
 * it or refuses it with a message. ParseHeadlessOptions fills in the defaults, runs the table over
 * the arguments and last checks what depends on several options together. Any refusal gives no
 * options at all, so a half-filled set never reaches the caller.
 */
#include "HeadlessOptions.h"

#include "MovieFrames.h"
#include "ScenarioFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace edhost {

namespace {

using Table = OptionTable<HeadlessOptions>;

// The whole text must be a number from `low` to `high`, both included. "12a", " 12", "+12", an
// empty text and a number too large for int all give nothing, so the callers need a single test
// for every kind of bad input.
std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: in "runs.v2/out" the dot is at 4 and the
    // slash at 7, so there is no extension. "a/Out.GLB" gives ".glb", with the dot kept.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    // The unsigned char keeps bytes above 127 from reaching std::tolower as negative numbers, for
    // which it is undefined.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Always false, so that a row can store its message and fail in one expression, as in `return
// count || Refuse(...)`: Refuse runs, and `error` is written, only when the value is missing.
bool Refuse(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// "1280x720": two even whole numbers up to the largest side.
bool TakeMovieSize(HeadlessOptions& o, const std::string& v, std::string& e)
{
    // Splits at the first "x" or "X". A second one stays in the height's text and makes
    // WholeNumber refuse it.
    const std::size_t x = v.find_first_of("xX");
    // The upper bound of 1 << 20 (1048576) is only there for parsing. A side that passes it but
    // exceeds LargestMovieSide gets the more exact message below, while one beyond it is answered
    // with the general one.
    const std::optional<int> width = x == std::string::npos ? std::nullopt : WholeNumber(v.substr(0, x), 2, 1 << 20);
    const std::optional<int> height = x == std::string::npos ? std::nullopt : WholeNumber(v.substr(x + 1), 2, 1 << 20);
    if (!width || !height)
        return Refuse(e, "--movie-size takes WIDTHxHEIGHT in pixels, as 1280x720, not '" + v + "'");
    // "1281x720" parses and stops here, since 1281 % 2 is 1. The size is refused, not rounded.
    if (*width % 2 != 0 || *height % 2 != 0)
        return Refuse(e, "--movie-size " + v +
                             ": the width and the height must be even (the movie's colours go "
                             "in blocks of 2 x 2 pixels)");
    if (*width > LargestMovieSide || *height > LargestMovieSide)
        return Refuse(e, "--movie-size " + v + " is too large: at most " + std::to_string(LargestMovieSide) +
                             " pixels a side");
    // Reached only when every check has passed, so width and height change together or not at all.
    o.movieWidth = *width;
    o.movieHeight = *height;
    return true;
}

// The options of both commands: what is run and how.
Table RunOptions()
{
    // Returned by value: each command appends its own rows to its own copy. A row added here
    // appears in both commands and in the help of both.
    return {
        {{"--frames", "N", "the scenario's, else 120", "frames to run"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // `frames` is an optional that stays empty when the option is not given, which is how
             // the scenario's own count can still apply. A bad value empties it too, but then
             // Refuse fails the parse.
             o.frames = WholeNumber(v, 1, 1000000);
             return o.frames || Refuse(e, "--frames takes a whole number from 1 to 1000000, not '" + v + "'");
         }},
        {{"--scenario", "NAME|FILE.json", DefaultScenario,
          "what is set up first: the built-in fountain or plain, or a scenario file"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.scenario = v;
             return true;
         }},
        {{"--set", "CONTROL=VALUE", "",
          "work a control of the tool window as a user would, after the scenario's settings; "
          "the controls command lists them",
          Presence::Repeated},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // Splits at the first "=", so the value may hold more of them: "Name=a=b" gives
             // "Name" and "a=b". "Name=" passes with an empty value, while "=3" is refused because
             // it names no control.
             const std::size_t equals = v.find('=');
             if (equals == std::string::npos || equals == 0)
                 return Refuse(e, "--set takes CONTROL=VALUE, not '" + v + "'");
             // Appended in the order of the command line, and repeats of one control are all kept.
             // The third field holds the option as it was typed.
             o.sets.push_back({v.substr(0, equals), ControlValue::FromText(v.substr(equals + 1)), "--set " + v});
             return true;
         }},
        {{"--realtime", "", "", "run at the real rate, 30 frames a second, not at machine speed"},
         [](HeadlessOptions& o, const std::string&, std::string&) {
             o.realtime = true;
             return true;
         }},
        {{"--quiet", "", "", "no progress bar, no summary: only errors"},
         [](HeadlessOptions& o, const std::string&, std::string&) {
             o.quiet = true;
             return true;
         }},
        {{"--module", "FILE", "the one built beside the host", "the plug-in module to load"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.module = v;
             return true;
         }},
        {{"--contact-sheet", "FILE.png", "", "also a sheet of frames spread over the run, each labelled"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.contactSheet = v;
             return true;
         }},
        {{"--sheet-frames", "N", "12", "how many frames the contact sheet shows, the first and the last among them"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // Kept in a local because sheetFrames is a plain number with no empty state. The 0
             // stored for a bad value is never used, as Refuse makes ParseHeadlessOptions return
             // nothing.
             const std::optional<int> count = WholeNumber(v, 1, 1000);
             o.sheetFrames = count.value_or(0);
             return count || Refuse(e, "--sheet-frames takes a whole number from 1 to 1000, not '" + v + "'");
         }},
        {{"--movie", "FILE", "", "also a movie of every frame: .mp4 (H.264), .webm (VP9) or .gif"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // The kind is settled from the file name now, so a wrong ending stops the command
             // before the run and not after it.
             if (!MovieKindOf(v))
                 return Refuse(e, "--movie writes .mp4, .webm or .gif, not '" + v + "'");
             o.movie = v;
             return true;
         }},
        {{"--movie-size", "WxH", "1280x720", "the movie's size in pixels, both even"}, TakeMovieSize},
        {{"--movie-threads", "N", "as many as the cores", "threads of the movie's encoder"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // When the option is absent this function does not run and movieThreads keeps its
             // initial value. The 0 for a refused value goes no further than the failed parse.
             const std::optional<int> threads = WholeNumber(v, 1, 256);
             o.movieThreads = threads.value_or(0);
             return threads || Refuse(e, "--movie-threads takes a whole number from 1 to 256, not '" + v + "'");
         }},
        {{"--clean", "", "", "pictures and movies without the grid, the axes, the emitter and the force proxies"},
         [](HeadlessOptions& o, const std::string&, std::string&) {
             o.clean = true;
             return true;
         }},
        {{"--picture", "FILE.png", "", "also the picture of one frame (--picture-at)"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.picture = v;
             return true;
         }},
        {{"--picture-at", "F", "the middle frame", "the frame --picture shows, from 0"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // pictureAt is an optional because 0 is a real frame, the first. The test below asks
             // whether there is a value, so "0" passes. The limit of 999999 is the last frame of
             // the longest run --frames allows; whether the frame lies within this run is not
             // checked here.
             o.pictureAt = WholeNumber(v, 0, 999999);
             return o.pictureAt || Refuse(e, "--picture-at takes a frame number from 0, not '" + v + "'");
         }},
    };
}

Table RecordOptions()
{
    // The shared rows come first and the command's own after them, which is also their order in
    // the help. An own row must not reuse a name from RunOptions.
    Table table = RunOptions();
    const Table own = {
        {{"-o, --output", "OUT.glb|OUT.gltf", "", "the file to write: .glb, or .gltf with a .bin beside it",
          Presence::Required},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // Compared in lower case, so "Sparks.GLB" is accepted; the path is stored as it was
             // typed.
             const std::string ext = LowerExtension(v);
             if (ext != ".glb" && ext != ".gltf")
                 return Refuse(e, "the recording is written as .glb or .gltf, not '" + v + "'");
             o.output = v;
             return true;
         }},
        {{"--particles-only", "", "", "write only the particles: no scenario objects, force proxies, emitter"},
         [](HeadlessOptions& o, const std::string&, std::string&) {
             o.particlesOnly = true;
             return true;
         }},
        {{"--colour-bands, --color-bands", "", "",
          "colours every player shows, for players without KHR_animation_pointer "
          "(Blender 3.4)"},
         [](HeadlessOptions& o, const std::string&, std::string&) {
             o.colourBands = true;
             return true;
         }},
        {{"--metaballs", "surface|spheres", "surface",
          "a metaball group as its merged surface, a mesh per frame; or each primitive a sphere"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             // The match is exact, capitals included: "Spheres" is refused. Once past this test
             // the value is one of the two words, so a single bool can hold the choice.
             if (v != "surface" && v != "spheres")
                 return Refuse(e, "--metaballs takes surface or spheres, not '" + v + "'");
             o.metaballSpheres = v == "spheres";
             return true;
         }},
        {{"--html", "PAGE.html", "", "also the web page that plays the recording (view)"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.html = v;
             return true;
         }},
        {{"--dump-keys", "FILE", "", "also the host's keys as JSON, for the tests"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.keysDump = v;
             return true;
         }},
    };
    table.insert(table.end(), own.begin(), own.end());
    return table;
}

Table PreviewOptions()
{
    Table table = RunOptions();
    const Table own = {
        {{"--png", "DIR", "", "the folder for the pictures, made when missing"},
         [](HeadlessOptions& o, const std::string& v, std::string&) {
             o.pngDir = v;
             return true;
         }},
        {{"--every", "K", "1", "a picture every K frames"},
         [](HeadlessOptions& o, const std::string& v, std::string& e) {
             const std::optional<int> every = WholeNumber(v, 1, 1000000);
             // Falls back to 1 where the counts above fall back to 0, which keeps `every` at one
             // or more even after a refused value.
             o.every = every.value_or(1);
             return every || Refuse(e, "--every takes a whole number from 1 up, not '" + v + "'");
         }},
    };
    table.insert(table.end(), own.begin(), own.end());
    return table;
}

// Both tables are made on the first call, whichever mode asks, and last until the program ends.
// The references handed out therefore stay good, and parsing and help see the same rows.
const Table& TableOf(HeadlessMode mode)
{
    static const Table record = RecordOptions();
    static const Table preview = PreviewOptions();
    return mode == HeadlessMode::Record ? record : preview;
}

} // namespace

const CommandInfo& RecordInfo()
{
    // Describe copies the rows' descriptions when this is first built; the text pointers in them
    // are shared with the table.
    static const CommandInfo info = {
        "record",
        "record the particle system headless into a glTF 2.0 file",
        "Without a display: loads the plug-in into the stand-in host, opens its tool window, sets up the scenario, "
        "applies each --set, presses Record, lets N frames record, presses Stop and writes the scene with its "
        "animation as glTF 2.0; with --movie, --contact-sheet, --picture and --html also what the viewport shows "
        "of it and its web page. The run goes at machine speed on a simulated clock, paced as at the real rate. "
        "Bad input stops it with one message and exit status 2 before anything is written.",
        Describe(TableOf(HeadlessMode::Record)),
        "record --frames 300 --set ParticleCombo=Spheres --set GravityKnob=0.3 -o sparks.glb",
    };
    return info;
}

const CommandInfo& PreviewInfo()
{
    static const CommandInfo info = {
        "preview",
        "run the live preview headless and write the viewport as PNG frames",
        "Without a display: sets up the scenario as record does, presses Start instead of Record and writes the "
        "viewport, drawn through EGL, as PNG pictures or a movie: frames into a folder (--png DIR: "
        "DIR/frame-0000.png, frame-0010.png, ...), a movie of every frame, a contact sheet of the run, or one "
        "frame's picture. The camera is the scenario's, or one that frames the scene and the particles' flight.",
        Describe(TableOf(HeadlessMode::Preview)),
        "preview --frames 100 --png frames --every 10",
    };
    return info;
}

const OptionTable<HeadlessOptions>& RecordOptionTable()
{
    return TableOf(HeadlessMode::Record);
}

// These are also the names in RecordInfo and PreviewInfo, and RunMode puts them before its error
// messages, so they should change together.
const char* ModeName(HeadlessMode mode)
{
    return mode == HeadlessMode::Record ? "record" : "preview";
}

std::optional<HeadlessOptions> ParseHeadlessOptions(HeadlessMode mode, const Arguments& args, std::string& error)
{
    HeadlessOptions options;
    options.mode = mode;
    // The defaults go in before the arguments are read, so a given --scenario or --module simply
    // overwrites them.
    options.scenario = DefaultScenario;
    options.module = DefaultModulePath();
    if (!ReadOptions(TableOf(mode), args, options, error))
        return std::nullopt;
    // Only a preview can end up with nothing to write: for `record` the table marks --output as
    // Required, so ReadOptions has already refused a command line without it.
    if (mode == HeadlessMode::Preview && options.pngDir.empty() && options.contactSheet.empty() &&
        options.picture.empty() && options.movie.empty()) {
        error = "nothing to write: give --png DIR, --movie FILE, --contact-sheet FILE.png or --picture FILE.png";
        return std::nullopt;
    }
    // Two pictures under one name would overwrite each other. The test for empty comes first
    // because both are empty when neither option is given, and would otherwise count as the same
    // file. The names are compared as typed.
    if (!options.picture.empty() && options.picture == options.contactSheet) {
        error = "--picture and --contact-sheet name the same file '" + options.picture + "'";
        return std::nullopt;
    }
    return options;
}

} // namespace edhost
