// One command run as a whole process, as the benchmarks time a user's
// command: from its start to its exit, with the kernel's own accounting of
// the finished child's peak resident size. Its standard output goes to
// /dev/null; its errors stay on the benchmark's terminal.
#pragma once

#include <string>
#include <vector>

struct ProcessRun {
    bool ok = false; // started and exited with status 0
    double seconds = 0;
    double peakMiB = 0;
};

// words[0] is found on PATH when it has no slash.
ProcessRun RunWholeProcess(std::vector<std::string> words);
