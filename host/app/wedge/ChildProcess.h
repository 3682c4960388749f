// ChildProcess — the programs a wedge starts: the record of each variant
// (this program again), and Slurm's sbatch, squeue, scontrol and scancel. Always an argument vector, never a shell: no
// value or path is ever read as shell syntax. A child starts with no signal blocked and SIGINT, SIGTERM, SIGCHLD and
// SIGPIPE at their defaults, whatever its parent had set, and with nothing on standard input unless it is given one.
#pragma once

#include "CommandLine.h"

#include <optional>
#include <string>

#include <sys/types.h>

namespace edhost {

// Where a child's output goes and its input comes from: a descriptor of
// the parent's, Inherit (the parent's own) or Discard (/dev/null).
inline constexpr int Inherit = -2;
inline constexpr int Discard = -1;

struct ChildStreams {
    int out = Discard;
    int err = Inherit;
    int in = Discard;
};

// Starts argv[0] (a path, or with `searchPath` a name looked up on PATH);
// its pid, or -1 with `error` saying why.
pid_t StartChild(const Arguments& argv, const ChildStreams& streams, bool searchPath, std::string& error);

// Waits for the child to end (through signals that interrupt the wait);
// its wait status.
int WaitForChild(pid_t pid);

// The exit code a wait status stands for: the child's own, or 128 + the
// signal that ended it.
int ExitCodeOf(int status);
// "exit status 2", "killed by SIGSEGV".
std::string ExitText(int status);

struct Captured {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs a program found on PATH to its end, with what it writes on both
// outputs; nothing, with `error`, when it cannot be started.
std::optional<Captured> RunCaptured(const Arguments& argv, std::string& error);

// This very program, for starting it again.
std::string SelfExecutable();

} // namespace edhost
