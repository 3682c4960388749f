// Bad input to `record` and `preview`: one clear message, exit status 2,
// and nothing written — no output file, no temporary file, no pictures.
#include "HeadlessTestSupport.h"

#include <QThread>

#include <csignal>

namespace {

constexpr char WrongType[] = R"json({
  "settings": {
    "GravityKnob": 0.5,
    "RateKnob": [1, 2]
  }
}
)json";

// The shatter run is a preview of its own: no part of a recording.
constexpr char ShatterInRecording[] = R"json({
  "actions": [{"frame": 3, "click": "Shatter"}]
}
)json";

// A name the window does not use: the message suggests the one it shows.
constexpr char MistypedSetting[] = R"json({
  "settings": {
    "Density": 2
  }
}
)json";

// Nothing would stop the shatter's own preview before the run.
constexpr char ShatterBeforeTheRun[] = R"json({
  "actions": [{"frame": 0, "click": "Shatter"}]
}
)json";

// Fine until frame 2, when the setting cannot be made.
constexpr char LateFault[] = R"json({
  "actions": [
    {"frame": 2, "set": {"RedTrack0": 999}}
  ]
}
)json";

// One row of the table: a command line that must fail and the words it must fail with.
struct BadInput {
    // Names the row in a failure report, through SCOPED_TRACE.
    const char* what;
    // This is the whole command line, subcommand included. Most rows append to the shared record
    // or preview list; a row that needs another output, or none, spells out its own.
    QStringList args;    // after the output options
    // Compared as a prefix, so a row may stop before a part it doesn't pin down, as the movie into
    // a folder does after "not '".
    std::string message; // the start of the one line on standard error
};

// All rows share one folder, whose content is compared after each run. A file left by one row
// therefore also fails the rows after it, and the first failing trace is the one to look at.
TEST(HeadlessBadInput, EachFaultGivesOneMessageStatusTwoAndNoFile)
{
    // Holds both the inputs and every output path given inside it, so one listing shows whatever a
    // run left. It is deleted with its content when the test ends.
    QTemporaryDir dir;
    // The input files must exist before the table is built, since the expected messages contain
    // their full paths.
    const QString wrongType = QString::fromStdString(WriteText(dir, "wrong.json", WrongType));
    const QString late = QString::fromStdString(WriteText(dir, "late.json", LateFault));
    const QString shatter = QString::fromStdString(WriteText(dir, "shatter.json", ShatterInRecording));
    // Serves two faults: as a module it is a plain text file that can't be loaded, and as a parent
    // in notes + "/out.glb" it is a file where a folder is needed.
    const QString notes = QString::fromStdString(WriteText(dir, "notes.txt", "not a module\n"));
    const QString mistyped = QString::fromStdString(WriteText(dir, "mistyped.json", MistypedSetting));
    const QString early = QString::fromStdString(WriteText(dir, "early.json", ShatterBeforeTheRun));
    const QString out = dir.filePath(QStringLiteral("out.glb"));
    // This folder must never come into being. Besides being the preview's output, it is the
    // missing parent in the row for "/deeper/frames", whose message depends on its absence.
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    // Four frames are numbered 0 to 3. That makes --picture-at 4 the first value past the end, and
    // puts the fault of late.json, at frame 2, inside the run after it has started. A change of
    // this count has to keep both true.
    const QStringList record = {QStringLiteral("record"), QStringLiteral("--frames"), QStringLiteral("4"),
                                QStringLiteral("-o"), out};
    // The same four frames, with pictures as the only output, so that the late fault is also met
    // by a run that writes a folder instead of one file.
    const QStringList preview = {QStringLiteral("preview"), QStringLiteral("--frames"), QStringLiteral("4"),
                                 QStringLiteral("--png"), pictures};
    // For messages that quote a path inside the folder which has no variable of its own.
    const std::string folder = dir.path().toStdString();

    // The + makes a new list for each row and leaves record and preview unchanged, so no option
    // leaks from one row to the next. Faults given by --set are expected to repeat the option as
    // typed, while faults in a scenario are expected to give file, line and JSON path, such as
    // "late.json:3: actions[0].set.RedTrack0". The row with a movie, a sheet and a page repeats
    // the late fault with several outputs open to the run, all of which must be gone afterwards.
    const BadInput cases[] = {
        {"an unknown control", record + QStringList{"--set", "GravityKnb=0.5"},
         "record: --set GravityKnb=0.5: no control named 'GravityKnb' in the tool window; did you mean GravityKnob "
         "(Forces \u25B8 Gravity)?"},
        {"a part of a name", record + QStringList{"--set", "Rate=2"},
         "record: --set Rate=2: no control named 'Rate' in the tool window; did you mean RateKnob (Flow \u25B8 "
         "Density)?"},
        {"a label instead of a name, in a scenario", record + QStringList{"--scenario", mistyped},
         "record: " + mistyped.toStdString() +
             ":3: settings.Density: no control named 'Density' in the tool window; did you mean RateKnob (Flow "
             "\u25B8 Density) or Knob1 (Flow \u25B8 Density \u25B8 Jitter)?"},
        {"a name two controls share", record + QStringList{"--set", "Knob2=3"},
         "record: --set Knob2=3: 'Knob2' names 2 controls: say which, as one of GroupBox4/Knob2 (Properties \u25B8 "
         "Mass \u25B8 Jitter), LifeSpanGroup/Knob2 (Flow \u25B8 Life Span \u25B8 Jitter)"},
        {"a control the window never shows", record + QStringList{"--set", "Knob4=0.5"},
         "record: --set Knob4=0.5: Knob4 is hidden: the tool window never shows it"},
        {"an unknown option", record + QStringList{"--speed", "2"}, "record: unknown option '--speed'"},
        {"metaballs drawn as neither", record + QStringList{"--metaballs", "cubes"},
         "record: --metaballs takes surface or spheres, not 'cubes'"},
        {"a value beyond a knob's range", record + QStringList{"--set", "FocusKnob=20"},
         "record: --set FocusKnob=20: FocusKnob cannot take 20: it goes to 0.99"},
        {"a value between a knob's steps", record + QStringList{"--set", "LifeSpanKnob=10.5"},
         "record: --set LifeSpanKnob=10.5: LifeSpanKnob cannot take 10.5: it goes in steps of 1"},
        {"an item the list does not hold", record + QStringList{"--set", "ParticleCombo=Triangles"},
         "record: --set ParticleCombo=Triangles: ParticleCombo has no item 'Triangles'"},
        {"a check box set to a number", record + QStringList{"--set", "AutoCount=2"},
         "record: --set AutoCount=2: AutoCount takes on or off, not '2'"},
        {"a malformed scenario", record + QStringList{"--scenario", wrongType},
         "record: " + wrongType.toStdString() + ":4: settings.RateKnob: expected a number, true or false, or a text"},
        {"an unreadable scenario", record + QStringList{"--scenario", dir.filePath(QStringLiteral("none.json"))},
         "record: cannot read scenario '" + folder + "/none.json': no such file"},
        {"an unwritable output", {"record", "-o", notes + "/out.glb"},
         "record: cannot write '" + notes.toStdString() + "/out.glb': no folder"},
        {"pictures into a folder whose parent is missing", {"preview", "--frames", "4", "--png", pictures + "/deeper/frames"},
         "preview: cannot create the folder '" + pictures.toStdString() + "/deeper/frames': no folder '" +
             pictures.toStdString() + "/deeper'"},
        {"a module that does not load", record + QStringList{"--module", notes},
         "record: cannot load module '" + notes.toStdString() + "': not a loadable module"},
        {"a setting that fails between frames", record + QStringList{"--scenario", late},
         "record: " + late.toStdString() + ":3: actions[0].set.RedTrack0: RedTrack0 takes a whole number"},
        {"a run that fails between frames while it writes its movie and sheet",
         record + QStringList{"--scenario", late, "--movie", dir.filePath("run.mp4"), "--contact-sheet",
                              dir.filePath("sheet.png"), "--html", dir.filePath("run.html")},
         "record: " + late.toStdString() + ":3: actions[0].set.RedTrack0: RedTrack0 takes a whole number"},
        {"a shatter in a recording", record + QStringList{"--scenario", shatter},
         "record: " + shatter.toStdString() + ":2: actions[0].click: Shatter runs a preview of its own"},
        {"a shatter before the preview runs", preview + QStringList{"--scenario", early},
         "preview: " + early.toStdString() + ":2: actions[0].click: Shatter runs a preview of its own: click it at "
                                             "frame 1 or later"},
        {"a contact sheet that is no PNG", record + QStringList{"--contact-sheet", dir.filePath("sheet.jpg")},
         "record: --contact-sheet writes a PNG picture: the file name must end in .png, not '" + folder + "/sheet.jpg'"},
        {"a contact sheet in a folder that is missing", record + QStringList{"--contact-sheet", notes + "/sheet.png"},
         "record: cannot write '" + notes.toStdString() + "/sheet.png': no folder"},
        {"no frames for the contact sheet", record + QStringList{"--sheet-frames", "0"},
         "record: --sheet-frames takes a whole number from 1 to 1000, not '0'"},
        {"a picture past the run's end", record + QStringList{"--picture", dir.filePath("p.png"), "--picture-at", "4"},
         "record: --picture-at 4 is past the run's last frame, 3"},
        {"a preview with nothing to write", {"preview", "--frames", "4"},
         "preview: nothing to write: give --png DIR, --movie FILE, --contact-sheet FILE.png or --picture FILE.png"},
        {"a movie of no known kind", record + QStringList{"--movie", dir.filePath("run.avi")},
         "record: --movie writes .mp4, .webm or .gif, not '" + folder + "/run.avi'"},
        {"a movie size that is not even", record + QStringList{"--movie", dir.filePath("run.mp4"), "--movie-size", "641x360"},
         "record: --movie-size 641x360: the width and the height must be even"},
        {"a movie size too large", record + QStringList{"--movie-size", "8192x4320", "--movie", dir.filePath("run.gif")},
         "record: --movie-size 8192x4320 is too large: at most 4096 pixels a side"},
        {"a movie size that is no size", record + QStringList{"--movie-size", "720p"},
         "record: --movie-size takes WIDTHxHEIGHT in pixels, as 1280x720, not '720p'"},
        {"a movie in a folder that is missing", record + QStringList{"--movie", notes + "/run.webm"},
         "record: cannot write '" + notes.toStdString() + "/run.webm': no folder"},
        {"a movie into a folder", {"preview", "--frames", "4", "--movie", dir.filePath("a.mp4/")},
         "preview: --movie writes .mp4, .webm or .gif, not '"},
        {"a web page that is no page", record + QStringList{"--html", dir.filePath("page.txt")},
         "record: cannot write '" + folder + "/page.txt': a web page must end in .html or .htm"},
        {"a web page in a folder that is missing", record + QStringList{"--html", notes + "/page.html"},
         "record: cannot write '" + notes.toStdString() + "/page.html': no folder"},
        {"a preview whose setting fails between frames", preview + QStringList{"--scenario", late},
         "preview: " + late.toStdString() + ":3: actions[0].set.RedTrack0: RedTrack0 takes a whole number"},
    };
    // One process for each row, in table order. The ASSERT in the body returns from the whole
    // test, so a run that says nothing also ends the rows behind it.
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.what);
        const HostRun run = RunHost(bad.args);
        EXPECT_EQ(run.code, 2);
        // Split into lines because a fault may be followed by one usage line, and the two are
        // checked apart.
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_FALSE(lines.empty());
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // tests for a prefix. The whole line is printed on failure to show where it departs.
        EXPECT_EQ(lines[0].rfind(bad.message, 0), 0u) << lines[0];
        // Only a wrong command line is followed by its usage.
        EXPECT_TRUE(lines.size() == 1 || (lines.size() == 2 && lines[1].rfind("usage: ", 0) == 0)) << run.err;
        // Exactly the six inputs written above, in alphabetical order. An output, a temporary file
        // or a pictures folder would appear as an extra name; a new input file for a new row has
        // to be added here as well.
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"early.json", "late.json", "mistyped.json", "notes.txt",
                                                          "shatter.json", "wrong.json"}));
    }
}

// A name like no control's gets no guess.
TEST(HeadlessBadInput, ANameLikeNoControlsIsToldSoWithoutAGuess)
{
    // No input file is written here, so the folder must still be empty at the end.
    QTemporaryDir dir;
    const HostRun run = RunHost({"record", "--set", "Zzyzx=1", "-o", dir.filePath(QStringLiteral("out.glb"))});
    EXPECT_EQ(run.code, 2);
    // The complete output is compared, not a prefix: a suggestion after the name or a usage line
    // below it would fail here.
    EXPECT_EQ(run.err, "record: --set Zzyzx=1: no control named 'Zzyzx' in the tool window\n");
    EXPECT_TRUE(FilesIn(dir).empty());
}

} // namespace

namespace {

// SIGINT or SIGTERM in the middle of a recording: one line, nothing
// written, an older output kept, status 130 or 143.
TEST(HeadlessStop, ASignalDuringTheRecordingStopsItCleanly)
{
    // The two rows cover both signals and both states of the output path: SIGINT with nothing
    // there before, SIGTERM with an older file in place.
    const struct {
        int signal;
        const char* name;
        bool existing;
    } cases[] = {{SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each signal, so that the older file of one case can't be seen by
        // another.
        QTemporaryDir dir;
        const std::string out = dir.filePath(QStringLiteral("out.glb")).toStdString();
        if (c.existing)
            WriteText(dir, "out.glb", "older");
        // Started directly instead of through RunHost, because the test needs the process id and
        // has to act while the host is still running.
        QProcess host;
        host.setProgram(QStringLiteral(EMBERDRIFT_HOST));
        host.setArguments({"record", "--realtime", "--frames", "600", "-o", QString::fromStdString(out)});
        host.start();
        // The process id used for the signal is valid only once the process has started.
        ASSERT_TRUE(host.waitForStarted());
        // Well inside the twenty seconds the recording takes at the real rate.
        QThread::msleep(1500);
        kill(pid_t(host.processId()), c.signal);
        // The limit is longer than the twenty seconds of the recording, so a host that merely
        // carried on could still end by itself and be told apart by its exit code.
        ASSERT_TRUE(host.waitForFinished(30000));
        // Qt reports a process killed by a signal as CrashExit. NormalExit therefore shows that
        // the host handled the signal and left by its own exit.
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        // The shell's convention for a stop by signal: 128 + 2 = 130 for SIGINT and 128 + 15 = 143
        // for SIGTERM.
        EXPECT_EQ(host.exitCode(), 128 + c.signal);
        const std::string err = host.readAllStandardError().toStdString();
        // Exact to the final newline, so no second line is allowed. The wording depends on whether
        // a file was there before the run.
        EXPECT_EQ(err, "record: stopped by " + std::string(c.name) + "; " +
                            (c.existing ? "the existing '" + out + "' is kept as it was" : "'" + out + "' was not written") +
                            "\n");
        // A half-written or temporary file beside the output would show up here in either case.
        EXPECT_EQ(FilesIn(dir), c.existing ? std::vector<std::string>{"out.glb"} : std::vector<std::string>{});
    }
}

} // namespace
