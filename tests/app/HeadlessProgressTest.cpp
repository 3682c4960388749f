// The progress bar of headless runs: only on a terminal, only after the
// first second, never with --quiet; the summary line wherever stderr goes.
#include "ProgressBar.h"
#include "RunSummary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

using edhost::ProgressBar;

TEST(HeadlessProgress, BarShowsOnATerminalAfterASecondThenGivesWayToTheSummary)
{
    std::ostringstream out;
    double now = 100;
    // The clock is a lambda that reads `now` by reference, so the test moves time by assigning to
    // it and never sleeps. The two flags are quiet, then terminal.
    ProgressBar bar(out, "record", false, true, [&] { return now; });
    now = 100.5;
    bar.Frames(10, 100);
    EXPECT_EQ(out.str(), "") << "a run shorter than a second shows no bar";
    now = 102;
    bar.Frames(50, 100);
    // 50 frames in the 2 s since the bar was built at 100 make 25 fps, and the 50 frames left at
    // that rate take 2 s more. Half of the 24 cells are filled.
    EXPECT_NE(out.str().find("record [############............] 50/100 frames  25.0 fps  0:02 left"),
              std::string::npos)
        << out.str();
    // Emptied so that the next check sees only what the following call writes.
    out.str("");
    // Only 0.05 s after the last drawing, so even the change from frames to export has to wait; at
    // 102.3 it is drawn.
    now = 102.05;
    bar.Export(0.5);
    EXPECT_EQ(out.str(), "") << "redrawn at most ten times a second";
    now = 102.3;
    bar.Export(0.5);
    EXPECT_NE(out.str().find("export [############............]  50%"), std::string::npos) << out.str();
    out.str("");
    bar.Finish("record: done");
    // The carriage return and the erase-to-end-of-line sequence wipe the bar before the summary
    // takes its line. The clock has not moved since the last drawing, so the summary does not wait
    // its turn as a redraw would.
    EXPECT_EQ(out.str(), "\r\033[Krecord: done\n");
}

// One combination of the two flags, with the whole text the stream must hold at the end.
struct Quietness {
    const char* what;
    bool quiet;
    bool terminal;
    const char* written;
};

TEST(HeadlessProgress, ElsewhereOnlyTheSummaryAndWithQuietNothing)
{
    const Quietness cases[] = {
        {"stderr is a file", false, false, "record: done\n"},
        {"quiet on a terminal", true, true, ""},
        {"quiet into a file", true, false, ""},
    };
    for (const Quietness& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        double now = 0;
        ProgressBar bar(out, "record", c.quiet, c.terminal, [&] { return now; });
        // Well past the first second, so a missing bar is due to the flags and not to a short run.
        now = 5;
        bar.Frames(50, 100);
        bar.Export(1);
        bar.Finish("record: done");
        // Compared whole: a file gets the summary without the control characters that wipe a bar.
        EXPECT_EQ(out.str(), c.written);
    }
}

// The closing line says what was run, at the host's rate, and what it took.
TEST(HeadlessProgress, TheSummarySaysWhatWasRunAndWhatItTook)
{
    // The decimals follow the rounded time: 0.037 gives 0.04, while 0.999 would round to 1.00 and
    // so is written as 1.0, like the longer times.
    const struct {
        int frames;
        double rate;
        double seconds;
        const char* words;
    } cases[] = {
        {120, 30, 0.037, "120 frames (4.0 s at 30 fps) in 0.04 s"},
        {1, 30, 0.001, "1 frame (0.0 s at 30 fps) in under 0.01 s"},
        {300, 24, 2.46, "300 frames (12.5 s at 24 fps) in 2.5 s"},
        {100000, 30, 75.4, "100000 frames (55 min 33 s at 30 fps) in 1 min 15 s"},
        {90, 29.97, 0.999, "90 frames (3.0 s at 29.97 fps) in 1.0 s"},
        {10, 0, 0.5, "10 frames in 0.50 s"}, // no rate to tell the time by
    };
    for (const auto& c : cases)
        EXPECT_EQ(edhost::FramesRun(c.frames, c.rate, c.seconds), c.words);
}

TEST(HeadlessProgress, TheSummaryNamesWhatWasWrittenWithItsSize)
{
    EXPECT_EQ(edhost::Size(0), "0 kB");
    // Units are decimal, and a small file that holds something is not rounded down to 0 kB.
    EXPECT_EQ(edhost::Size(300), "1 kB");
    EXPECT_EQ(edhost::Size(45'400), "45 kB");
    EXPECT_EQ(edhost::Size(1'816'808), "1.8 MB");
    EXPECT_EQ(edhost::Size(2'100'000'000), "2.1 GB");
    // A .gltf with its data beside it: both, and their size in all.
    QTemporaryDir dir;
    const std::string gltf = dir.filePath(QStringLiteral("out.gltf")).toStdString();
    const std::string bin = dir.filePath(QStringLiteral("out.Ab12Cd.bin")).toStdString();
    // The buffer's uri is the bare name of the file beside it. This text is 60 bytes, so both
    // files come to 3060 bytes, shown as 3 kB.
    const std::string json = R"({"buffers": [{"uri": "out.Ab12Cd.bin", "byteLength": 3000}]})";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // sizes are asked for.
    std::ofstream(gltf) << json;
    std::ofstream(bin) << std::string(3000, 'x');
    EXPECT_EQ(edhost::WrittenFiles(gltf), "'" + gltf + "' with '" + bin + "' (3 kB in all)");
    EXPECT_EQ(edhost::WrittenFiles(bin), "'" + bin + "' (3 kB)");
}

} // namespace
