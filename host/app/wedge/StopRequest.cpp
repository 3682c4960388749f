/*
 * Turns SIGINT, SIGTERM and SIGCHLD into a noted signal number and a byte in a pipe, so that a
 * loop can sleep in poll and wake at once. The handler writes the byte, Wait drains the pipe and
 * Signal reads the number. All instances share both, and the pipe stays open when they go.
 */
#include "StopRequest.h"

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace edhost {

namespace {

constexpr int Signals[3] = {SIGINT, SIGTERM, SIGCHLD};

volatile std::sig_atomic_t stopSignal = 0;
int living = 0; // StopRequests
int wakeRead = -1;
int wakeWrite = -1;

void Noted(int signal)
{
    const int saved = errno;
    // The first stopping signal is kept; a later one only wakes the loop.
    if (signal != SIGCHLD && stopSignal == 0)
        stopSignal = signal;
    const char byte = 0;
    (void)!write(wakeWrite, &byte, 1); // a full pipe wakes the loop anyway
    errno = saved;
}

} // namespace

StopRequest::StopRequest()
{
    if (living++ == 0)
        stopSignal = 0;
    if (wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            wakeRead = fds[0];
            wakeWrite = fds[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = Noted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    for (int i = 0; i < 3; ++i)
        sigaction(Signals[i], &action, &earlier_[i]);
}

StopRequest::~StopRequest()
{
    --living;
    for (int i = 0; i < 3; ++i)
        sigaction(Signals[i], &earlier_[i], nullptr);
}

void StopRequest::Wait(double seconds) const
{
    // A signal that lands just before poll is not missed, because its byte already waits in the
    // pipe.
    pollfd wake = {wakeRead, POLLIN, 0};
    if (poll(&wake, 1, int(std::lround(seconds * 1000))) > 0) {
        char bytes[64];
        while (read(wakeRead, bytes, sizeof bytes) > 0) {
        }
    }
}

int StopRequest::Signal() const
{
    return stopSignal;
}

} // namespace edhost
