// StopRequest — a wedge waiting on its records or on a Slurm job. While it
// lives, SIGINT and SIGTERM do not end the program at once: they are noted
// and wake the waiting loop, which then stops the records (or cancels the
// job), waits for them and ends the command itself, so nothing is left
// half-written. A record's end (SIGCHLD) wakes the loop as well, so the
// next variant starts without delay. The earlier handlers come back when
// it goes. One made while another lives shares the other's note: a stop
// that came while a wedge's first records were held is still seen by the
// pool that runs them.
#pragma once

#include <csignal>

namespace edhost {

class StopRequest {
public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Sleeps until a signal comes or `seconds` have passed.
    void Wait(double seconds) const;
    // The stopping signal, 0 while none came.
    int Signal() const;

private:
    struct sigaction earlier_[3]{};
};

} // namespace edhost
