// WedgeProgress — how far a wedge has got, on standard error: a bar over
// its variants with how many are done, running (or waiting in the Slurm
// queue) and failed, and the time left at the pace so far. Like the bar of
// a single run it appears only on a terminal, once the wedge has taken a
// second, and --quiet keeps it away; a line about one variant (a failure)
// is written above it wherever standard error goes.
#pragma once

#include "ProgressBar.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace edhost {

struct WedgeCounts {
    std::size_t done = 0;   // ended, well or not
    std::size_t failed = 0; // of those
    std::size_t running = 0;
    std::size_t pending = 0; // queued by Slurm, not started
};

class WedgeProgress {
public:
    WedgeProgress(std::ostream& out, std::size_t total, bool quiet, bool terminal,
                  ProgressBar::Clock clock = ProgressBar::SteadySeconds);

    void Show(const WedgeCounts& counts);
    // A line of its own above the bar, even when quiet: failures are errors.
    void Note(const std::string& line);
    // Takes the bar away and writes the summary (unless quiet).
    void Finish(const std::string& summary);
    // Takes the bar away, for a message that follows.
    void Clear();

    double Elapsed() const { return clock_() - start_; }

private:
    std::ostream& out_;
    std::size_t total_;
    bool quiet_;
    bool terminal_;
    ProgressBar::Clock clock_;
    double start_;
    double lastDrawn_ = -1;
    bool showing_ = false;
    WedgeCounts last_;
};

} // namespace edhost
