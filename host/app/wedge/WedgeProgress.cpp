/*
 * Draws a one-line progress bar that is redrawn in place and gives way to whole lines of text.
 * Show keeps the latest counts and draws them when the terminal, quiet and timing checks allow.
 * Note and Finish take the bar off through Clear before they write, so their text starts on an
 * empty line.
 */
#include "WedgeProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace edhost {

namespace {

constexpr double ShowAfterSeconds = 1.0;
constexpr double RedrawSeconds = 0.1;
constexpr std::size_t BarCells = 24;

std::string Cells(std::size_t done, std::size_t total)
{
    // Rounds to the nearest cell: 5 of 16 gives (120 + 8) / 16 = 8 of 24. An empty total counts as
    // full, which also avoids dividing by zero.
    const std::size_t filled = total == 0 ? BarCells : (done * BarCells + total / 2) / total;
    return "[" + std::string(filled, '#') + std::string(BarCells - std::min(filled, BarCells), '.') + "]";
}

std::string TimeLeft(double seconds)
{
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

// start_ reads the member clock_, as the parameter has been moved from; clock_ must stay declared
// before start_.
WedgeProgress::WedgeProgress(std::ostream& out, std::size_t total, bool quiet, bool terminal, ProgressBar::Clock clock)
    : out_(out), total_(total), quiet_(quiet), terminal_(terminal), clock_(std::move(clock)), start_(clock_())
{
}

void WedgeProgress::Show(const WedgeCounts& counts)
{
    // Kept even when nothing is drawn, so that Note redraws with the newest counts.
    last_ = counts;
    const double now = Elapsed();
    if (quiet_ || !terminal_ || now < ShowAfterSeconds || (lastDrawn_ >= 0 && now - lastDrawn_ < RedrawSeconds))
        return;
    lastDrawn_ = now;
    std::string line = "wedge " + Cells(counts.done, total_) + " " + std::to_string(counts.done) + "/" +
                       std::to_string(total_) + " variants  " + std::to_string(counts.running) + " running";
    if (counts.pending > 0)
        line += "  " + std::to_string(counts.pending) + " queued";
    if (counts.failed > 0)
        line += "  " + std::to_string(counts.failed) + " failed";
    // Average pace so far: 3 of 12 done after 30 s leaves 10 s × 9, shown as 1:30.
    if (counts.done > 0)
        line += "  " + TimeLeft(now / double(counts.done) * double(total_ - counts.done)) + " left";
    out_ << "\r\033[K" << line << std::flush;
    showing_ = true;
}

void WedgeProgress::Note(const std::string& line)
{
    Clear();
    out_ << line << '\n' << std::flush;
    // Lifts the redraw interval, so the bar returns at once below the line.
    lastDrawn_ = -1;
    Show(last_);
}

void WedgeProgress::Clear()
{
    if (showing_)
        out_ << "\r\033[K" << std::flush;
    showing_ = false;
}

void WedgeProgress::Finish(const std::string& summary)
{
    Clear();
    if (!quiet_)
        out_ << summary << '\n' << std::flush;
}

} // namespace edhost
