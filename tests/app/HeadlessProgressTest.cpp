// The progress bar of headless runs: only on a terminal, only after the
// first second, never with --quiet; the summary line wherever stderr goes.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using edhost::ProgressBar;

// The lambda reads `now` by reference, so moving the variable moves the bar's clock; time counts
// from 100, its value at construction. At 102, 50 frames in 2 seconds give 25.0 fps, and the 50
// still to come need another 2 seconds.
TEST(HeadlessProgress, BarShowsOnATerminalAfterASecondThenGivesWayToTheSummary)
{
    std::ostringstream out;
    double now = 100;
    ProgressBar bar(out, "record", false, true, [&] { return now; });
    now = 100.5;
    bar.Frames(10, 100);
    EXPECT_EQ(out.str(), "") << "a run shorter than a second shows no bar";
    now = 102;
    bar.Frames(50, 100);
    EXPECT_NE(out.str().find("record [############............] 50/100 frames  25.0 fps  0:02 left"),
              std::string::npos)
        << out.str();
    // Emptying the stream after a draw lets the next check see just what was written since.
    out.str("");
    // 0.05 seconds after the last draw is too soon for another; 102.3 is 0.3 seconds after it.
    now = 102.05;
    bar.Export(0.5);
    EXPECT_EQ(out.str(), "") << "redrawn at most ten times a second";
    now = 102.3;
    bar.Export(0.5);
    EXPECT_NE(out.str().find("export [############............]  50%"), std::string::npos) << out.str();
    out.str("");
    bar.Finish("record: done");
    // The carriage return and the erase sequence wipe the bar, so the summary takes its line.
    EXPECT_EQ(out.str(), "\r\033[Krecord: done\n");
}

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
        // Five seconds is well past the first second, so the silence here comes from the flags and
        // not from the clock.
        now = 5;
        bar.Frames(50, 100);
        bar.Export(1);
        bar.Finish("record: done");
        EXPECT_EQ(out.str(), c.written);
    }
}

} // namespace
