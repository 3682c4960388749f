/*
 * Draws a one-line progress display that overwrites itself, and ends it with a summary. Frames and
 * Step both ask Due whether to draw, which keeps frequent calls cheap, and Draw notes that a line
 * is showing so that Clear knows whether there is one to erase. Times are seconds since start_,
 * taken from the clock passed in.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace edhost {

namespace {

constexpr double ShowAfterSeconds = 1.0;
constexpr double RedrawSeconds = 0.1;
constexpr int BarWidth = 24;

std::string Bar(double fraction)
{
    // Adding 0.5 rounds to the nearest cell: 0.03 of 24 is 0.72 and fills one. The clamp keeps the
    // count of dots below from going negative.
    const int filled = int(std::clamp(fraction, 0.0, 1.0) * BarWidth + 0.5);
    return "[" + std::string(std::size_t(filled), '#') + std::string(std::size_t(BarWidth - filled), '.') + "]";
}

std::string MinutesSeconds(double seconds)
{
    // Rounded before it is split, so 59.6 seconds gives 1:00 and not 0:60.
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

double ProgressBar::SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ProgressBar::ProgressBar(std::ostream& out, std::string label, bool quiet, bool terminal, Clock clock)
    : out_(out), label_(std::move(label)), quiet_(quiet), terminal_(terminal), clock_(std::move(clock)),
      start_(clock_())
{
}

double ProgressBar::FramesPerSecond() const
{
    // Uses the time of the last Frames call, so the rate does not sink while later steps run.
    return framesElapsed_ > 0 ? framesDone_ / framesElapsed_ : 0;
}

bool ProgressBar::Due(bool last)
{
    if (quiet_ || !terminal_)
        return false;
    const double now = Elapsed();
    if (now < ShowAfterSeconds)
        return false;
    // A negative lastDrawn_ means nothing has been drawn yet. The last update skips the redraw
    // interval, but not the waiting time above.
    if (!last && lastDrawn_ >= 0 && now - lastDrawn_ < RedrawSeconds)
        return false;
    lastDrawn_ = now;
    return true;
}

void ProgressBar::Frames(int done, int total)
{
    // Stored before the check, so the rate is known even when no bar is drawn.
    framesDone_ = done;
    framesElapsed_ = Elapsed();
    if (!Due(done == total))
        return;
    // With 300 of 900 frames done in 10 seconds this is 30, and the 600 left take 20 seconds,
    // shown as 0:20.
    const double fps = FramesPerSecond();
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %d/%d frames  %.1f fps  %s left", label_.c_str(),
                  Bar(total > 0 ? double(done) / total : 1).c_str(), done, total, fps,
                  MinutesSeconds(fps > 0 ? (total - done) / fps : 0).c_str());
    Draw(text);
}

void ProgressBar::Step(const std::string& label, double fraction)
{
    if (label != step_) {
        step_ = label;
        stepDone_ = false;
    }
    // Once a step has been drawn at 100 %, further calls with the same label draw nothing.
    if (stepDone_ || !Due(fraction >= 1))
        return;
    stepDone_ = fraction >= 1;
    char text[120];
    std::snprintf(text, sizeof text, "%s %s %3.0f%%", label.c_str(), Bar(fraction).c_str(),
                  std::clamp(fraction, 0.0, 1.0) * 100);
    Draw(text);
}

void ProgressBar::Draw(const std::string& line)
{
    // Back to the first column, then erase to the end of the line, so a shorter text leaves no
    // remains of a longer one.
    out_ << "\r\033[K" << line << std::flush;
    showing_ = true;
}

void ProgressBar::Clear()
{
    // Without a bar no control codes go out, which keeps redirected output plain.
    if (showing_)
        out_ << "\r\033[K" << std::flush;
    showing_ = false;
}

void ProgressBar::Finish(const std::string& summary)
{
    Clear();
    if (!quiet_)
        out_ << summary << '\n' << std::flush;
}

} // namespace edhost
