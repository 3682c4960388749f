// StopSignals — SIGINT and SIGTERM end a command at once, cleanly.
//
// Once StopOnSignals is called, either signal, at any moment, removes the
// temporary files of the export under way, writes one line on standard
// error and ends the process with status 128 + the signal (130 for INT, 143
// for TERM). An existing output is never touched: it is replaced only by the
// rename that ends a complete export, and a signal that arrives once that
// rename has begun completes it instead of undoing it. The handler does only
// what is safe inside a signal handler (unlink, rename, lstat, write, _exit),
// on paths and texts made ready beforehand.
//
// Without StopOnSignals the registry of temporary files is still kept, and
// the signals keep whatever disposition the program gave them.
#pragma once

#include <string>

namespace edexport {

// `command` starts the message ("record"); `output` is the file the command
// writes, named in the message.
void StopOnSignals(const std::string& command, const std::string& output);

// A file of the export under way, removed by a stop before the export is
// committed. `final` (may be empty) is where it goes when the export is
// committed: a stop during the commit puts it there.
class StopCleanup {
public:
    StopCleanup() = default;
    StopCleanup(const StopCleanup&) = delete;
    StopCleanup& operator=(const StopCleanup&) = delete;
    ~StopCleanup() { Release(); }
    void Register(const std::string& path, const std::string& final);
    // The file is no longer the export's to remove (committed or removed).
    void Release();

private:
    int slot_ = -1;
};

// Brackets the renames that put a finished export in place: a stop in
// between finishes them and says that the output was written.
void BeginCommit();
void EndCommit(bool written);

} // namespace edexport
