// WedgeIndex — DIR/index.json, the wedge as a whole: record's shared
// options, the frames, the axes and the sample, the contact sheet's file,
// and every variant of the plan with its settings (control → value, in the
// axes' order), its files (relative to DIR), frames, times, host and
// result: "ok", "failed" (with its exit status and message) or "missing"
// (it left no result: never run, still running, stopped, or lost with its
// node; the message says what is known of it). Nothing in it names DIR
// itself, so a wedge run locally and the same run on a cluster differ only
// in times and host names.
#pragma once

#include "WedgePlan.h"

#include <cstddef>
#include <map>
#include <string>

namespace edhost {

struct IndexCounts {
    std::size_t ok = 0;
    std::size_t failed = 0;
    std::size_t missing = 0;
};

// What is known of variants that left no result, by their number.
using MissingNotes = std::map<std::size_t, std::string>;

// The counts, after writing the index; false with `error` when it could not
// be written.
bool WriteIndex(const std::string& dir, const WedgePlan& plan, const MissingNotes& notes, bool withSheet,
                IndexCounts& counts, std::string& error);

std::string IndexPath(const std::string& dir);

} // namespace edhost
