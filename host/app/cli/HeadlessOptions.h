// HeadlessOptions — the command lines of `record` and `preview`, read by
// their option tables (CommandOptions.h), which are also their help.
#pragma once

#include "CommandLine.h"
#include "CommandOptions.h"
#include "ControlValue.h"

#include <optional>
#include <string>
#include <vector>

namespace edhost {

enum class HeadlessMode { Record, Preview };

inline constexpr int DefaultFrames = 120;

struct HeadlessOptions {
    HeadlessMode mode = HeadlessMode::Record;
    std::optional<int> frames; // else the scenario's, else DefaultFrames
    std::string scenario;
    std::vector<ControlSetting> sets;
    bool realtime = false;
    bool quiet = false;
    std::string module;           // the plug-in module to load
    std::string output;           // record: OUT.glb or OUT.gltf
    std::string pngDir;           // preview: where the pictures go
    int every = 1;                // preview: a picture every K frames
    std::string keysDump;         // record, for tests: the host's keys as JSON
    bool particlesOnly = false;   // record: only the particles in the file
    bool colourBands = false;     // record: colours for players without KHR_animation_pointer
    bool metaballSpheres = false; // record: metaball primitives as spheres, not their group's surface
    std::string contactSheet;     // a sheet of frames spread over the run
    int sheetFrames = 12;         // how many frames it shows
    std::string picture;          // one frame's picture
    std::optional<int> pictureAt; // its frame; else the middle one
    std::string movie;            // .mp4, .webm or .gif of every frame
    int movieWidth = 1280;
    int movieHeight = 720;
    int movieThreads = 0; // 0: the encoder chooses
    bool clean = false;   // pictures without the grid, the axes, the emitter and the force proxies
    std::string html;     // record: the web page of the recording
    bool held = false;    // record, for a wedge: waits for its go before pressing Record (HeldRecordWord)
};

// Internal, a wedge's only: `record --held-by-wedge OPTIONS` sets up the
// run as record does and then, before it presses Record, waits for one byte
// on its standard input; at the end of that input (the wedge gave the run
// up, or is gone) it ends at once, silent, having written nothing. It is
// the first word or nothing, and in no option table: help never shows it
// and no wedge passes it on.
inline constexpr char HeldRecordWord[] = "--held-by-wedge";

const CommandInfo& RecordInfo();
const CommandInfo& PreviewInfo();

// The options, or nothing with `error` saying what is wrong.
std::optional<HeadlessOptions> ParseHeadlessOptions(HeadlessMode mode, const Arguments& args, std::string& error);

const char* ModeName(HeadlessMode mode);

// The rows of record's table, for a command that passes record's options
// on (wedge).
const OptionTable<HeadlessOptions>& RecordOptionTable();

} // namespace edhost
