// VariantResult — what one variant's run came to, written by whoever ran its record (the wedge, or a Slurm task) as
// DIR/NAME.result.json once everything else of the variant is in place:
// whether it succeeded, its record's exit status, the last word of its log
// when it failed, when it ran, for how long and on which host, and the size
// of each file it wrote. It is the wedge's only source for the index, so a
// Slurm task that nobody watches still tells how it ended.
//
// A variant is complete (what --resume skips) when its result says it
// succeeded with the very options it would run with now, and its recording
// and picture are there at the sizes the result names. The result is
// written last and whole, so no crash or stop can leave a complete-looking
// variant with a file missing.
#pragma once

#include "CommandLine.h"
#include "WedgePlan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace edhost {

struct VariantResult {
    std::string name;
    Arguments record;    // VariantRecordArgs: what it ran, outputs aside
    int exitCode = 0;    // record's exit status, 128 + the signal that ended it
    std::string message; // why it failed: the last line of its log
    std::string started; // UTC, "2026-12-24T23:29:01.123Z"
    std::string finished;
    double seconds = 0;
    std::string host;
    std::uint64_t glbBytes = 0;
    std::uint64_t pictureBytes = 0;

    bool Succeeded() const { return exitCode == 0; }
};

std::string ResultPath(const std::string& dir, const Variant& variant);

bool WriteResult(const std::string& path, const VariantResult& result, std::string& error);
// The result at `path`; nothing when there is none or it cannot be read.
std::optional<VariantResult> ReadResult(const std::string& path);

bool IsComplete(const std::string& dir, const WedgePlan& plan, const Variant& variant);

// The present moment as the results write it.
std::string UtcNow();

} // namespace edhost
