// WedgePlan — what a wedge runs, as DIR/wedge.json: record's options that
// every variant shares, the frames each runs and the frame its picture
// shows, the axes, the sample, and every variant with its values and name.
// The wedge writes it before any variant starts; each Slurm task reads it
// and runs its own variant by its number, so no value ever passes through a
// shell. `--collect` builds the index
// from it and from what the variants wrote.
//
// A variant's files in DIR: NAME.glb (the recording), NAME.log (what its
// record said), NAME.png (its picture for the contact sheet) and, written
// last, NAME.result.json (VariantResult).
#pragma once

#include "CommandLine.h"
#include "WedgeVariants.h"

#include <optional>
#include <string>
#include <vector>

namespace edhost {

struct WedgePlan {
    Arguments record; // record's options for every variant, paths made absolute
    int frames = 0;   // frames each variant records
    int sheetAt = 0;  // the frame its picture shows
    std::vector<WedgeAxis> axes;
    std::uint64_t combinations = 0;
    std::optional<WedgeSample> sample;
    std::vector<Variant> variants;
};

std::string PlanPath(const std::string& dir);
// DIR/NAME + ending (".glb", ".log", ".png", ".result.json").
std::string VariantPath(const std::string& dir, const Variant& variant, const char* ending);

bool WritePlan(const std::string& dir, const WedgePlan& plan, std::string& error);
// The plan in DIR, or nothing with `error` saying why.
std::optional<WedgePlan> ReadPlan(const std::string& dir, std::string& error);

// The options of record for one variant: the shared ones, then a --set for
// each axis's value. Its outputs follow (VariantOutputArgs).
Arguments VariantRecordArgs(const WedgePlan& plan, const Variant& variant);
// -o DIR/NAME.glb and the picture for the contact sheet.
Arguments VariantOutputArgs(const WedgePlan& plan, const std::string& dir, const Variant& variant);

// "record --frames 60 --set RateKnob=2 -o 'a b.glb'": a command line to
// run the variant by hand, each word quoted for a POSIX shell where needed.
std::string CommandText(const std::string& program, const Arguments& args);

} // namespace edhost
