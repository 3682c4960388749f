// ProgressBar — how far a headless run has got, on standard error: frames
// done, frames per second and the time left, then the work that follows
// (the export, the end of a movie). It appears
// only on a terminal and only once the run has taken a second; --quiet
// keeps it away. The closing summary line is written wherever standard
// error goes (unless quiet), replacing the bar.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace edhost {

class ProgressBar {
public:
    using Clock = std::function<double()>; // seconds, from any start

    ProgressBar(std::ostream& out, std::string label, bool quiet, bool terminal, Clock clock = SteadySeconds);

    // The run proper begins: frames per second count from here.
    void Restart() { start_ = clock_(); }
    void Frames(int done, int total);
    // The work after the frames, one step at a time: "export", "movie".
    void Step(const std::string& label, double fraction);
    void Export(double fraction) { Step("export", fraction); }
    // Takes the bar away and writes `summary` on a line of its own.
    void Finish(const std::string& summary);
    // Takes the bar away, for a message that follows.
    void Clear();

    // Frames per second of the run so far (0 before a frame is done).
    double FramesPerSecond() const;
    double Elapsed() const { return clock_() - start_; }

    static double SteadySeconds();

private:
    bool Due(bool last);
    void Draw(const std::string& line);

    std::ostream& out_;
    std::string label_;
    bool quiet_;
    bool terminal_;
    Clock clock_;
    double start_;
    double lastDrawn_ = -1;
    bool showing_ = false;
    std::string step_;      // the step shown last
    bool stepDone_ = false; // it has been shown at 100 %
    int framesDone_ = 0;
    double framesElapsed_ = 0;
};

} // namespace edhost
