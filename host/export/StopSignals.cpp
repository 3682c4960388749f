/*
 * Keeps a fixed table of temporary files and a few flags from which the signal handler can tell
 * what to do. StopCleanup fills and frees the slots, BeginCommit and EndCommit mark the stretch of
 * the final renames, and StopOnSignals prepares the texts and installs OnStop. When a signal
 * comes, OnStop removes the registered files or, during a commit, renames them into place, then
 * prints the message that fits and ends the process.
 */
#include "StopSignals.h"

#include "QuotedPath.h"

#include <climits>
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

// Few files are open for one export (the file, the .bin beside a .gltf).
constexpr int kSlots = 8;

struct Slot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
    char final[PATH_MAX] = {};
};

Slot slots[kSlots];
volatile std::sig_atomic_t committing = 0;
volatile std::sig_atomic_t written = 0;

// Made ready by StopOnSignals, read only by the handler.
struct Message {
    std::string lead;   // "\r\033[K" on a terminal (the progress bar), then "record: stopped by "
    std::string output; // the output file, for lstat
    std::string notWritten, kept, wasWritten;
};
Message* message = nullptr;

// write may take only part of the text, so the loop goes on from where it stopped. It gives up on
// an error, having nowhere to report it.
void Say(const std::string& text)
{
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, at, left);
        if (n <= 0)
            return;
        at += n;
        left -= std::size_t(n);
    }
}

void OnStop(int signal)
{
    // Read once, so that the files and the message follow the same decision.
    const bool finishing = committing != 0;
    for (Slot& slot : slots) {
        if (!slot.used)
            continue;
        if (finishing) {
            if (slot.final[0] != '\0')
                rename(slot.path, slot.final); // fails harmlessly once the export did it
        } else {
            unlink(slot.path);
        }
    }
    if (message) {
        Say(message->lead);
        Say(signal == SIGINT ? "SIGINT" : "SIGTERM");
        struct stat info;
        if (written || finishing)
            Say(message->wasWritten);
        else if (lstat(message->output.c_str(), &info) == 0)
            Say(message->kept);
        else
            Say(message->notWritten);
    }
    // _exit runs no destructors and no exit handlers, which is why the files are dealt with above.
    _exit(128 + signal);
}

} // namespace

void StopOnSignals(const std::string& command, const std::string& output)
{
    // Static, because the handler reads these texts through `message` long after this function has
    // returned.
    static Message ready;
    const std::string quoted = QuotedPath(output);
    ready.lead = (isatty(STDERR_FILENO) ? "\r\033[K" : "") + command + ": stopped by ";
    ready.output = output;
    ready.notWritten = "; " + quoted + " was not written\n";
    ready.kept = "; the existing " + quoted + " is kept as it was\n";
    ready.wasWritten = "; " + quoted + " had been written\n";
    message = &ready;
    written = 0;
    committing = 0;

    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // Each signal is held back while the handler runs for the other, so the clean-up is not
    // started a second time halfway through.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void StopCleanup::Register(const std::string& path, const std::string& final)
{
    // An object holds one slot at most, so registering again gives up the earlier file.
    Release();
    if (path.size() >= PATH_MAX || final.size() >= PATH_MAX)
        return; // no such file can be made either
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].used)
            continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        std::memcpy(slots[i].final, final.c_str(), final.size() + 1);
        // Set after both copies, because the handler takes the paths of a used slot as complete.
        slots[i].used = 1;
        slot_ = i;
        return;
    }
}

void StopCleanup::Release()
{
    // Clearing the flag is enough, as the handler skips unused slots. Calling this again does
    // nothing.
    if (slot_ >= 0)
        slots[slot_].used = 0;
    slot_ = -1;
}

void BeginCommit()
{
    written = 0;
    committing = 1;
}

void EndCommit(bool done)
{
    // Set before `committing` is cleared, so a stop between the two still reports the output as
    // written. After a failed commit, a stop goes back to removing the files.
    if (done)
        written = 1;
    committing = 0;
}

} // namespace edexport
