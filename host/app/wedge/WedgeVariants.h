// WedgeVariants — the runs of a wedge: every combination of the axes' values
// (the first axis changing slowest, as in a table read row by row), or
// `--sample N --seed K` of them. A sample is the same for the same axes, N
// and K on every machine and build: it comes from a generator of our own
// (SplitMix64), not from the standard library's distributions, whose
// results differ between implementations, and keeps the order of the
// combinations.
//
// Each variant is named after its values, for its files (DIR/<name>.glb):
// "RateKnob-2_PowerKnob-0.05", each control with its value, the axes joined
// by '_'. Only letters, digits, '.', '-' and '_' appear: a '/' of a control
// name becomes '.', any other character '_'. Two variants that would share
// a name (values that differ only in such characters) get their
// combination's number after it ("_v12"); a name longer than 200 bytes is
// cut, and a hash of the whole name keeps it apart.
#pragma once

#include "WedgeAxes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

inline constexpr std::size_t MaxVariants = 10000;

struct WedgeSample {
    std::size_t count = 0;
    std::uint64_t seed = 0;
};

struct Variant {
    std::uint64_t combination = 0;   // among all combinations, first axis slowest
    std::vector<std::string> values; // one per axis
    std::string name;
};

// How many combinations the axes make; nothing when more than 2^62.
std::optional<std::uint64_t> CombinationCount(const std::vector<WedgeAxis>& axes);

// The variants, or nothing with `error` saying why: more than MaxVariants
// without a sample, or combinations beyond counting.
std::optional<std::vector<Variant>> PlanVariants(const std::vector<WedgeAxis>& axes,
                                                 const std::optional<WedgeSample>& sample, std::string& error);

// `count` distinct combinations of `total` chosen by `seed`, in increasing
// order; all of them when count >= total.
std::vector<std::uint64_t> SampleCombinations(std::uint64_t total, std::size_t count, std::uint64_t seed);

} // namespace edhost
