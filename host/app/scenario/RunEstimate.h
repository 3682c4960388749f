// RunEstimate — what a run will keep in memory, worked out from the tool
// window's controls and the host scene before the plug-in builds it, so that
// a run that cannot fit in the memory free (see MemoryBudget) is refused
// with a message that says what would fit, instead of ending in a failed
// allocation or the kernel's killing the process.
//
// - The pool: one host object per particle (MaxCountKnob of them); with
//   "Custom..." each is a copy of the selected object, so its faces count
//   once per particle.
// - A recording: the keys of every particle in every frame (a placement key
//   of 44 bytes, its visibility and material keys of 12, the index of its
//   keys and the export's own share on top; docs/architecture.md).
// - A shatter: one particle, a slab of its own, per face of the selection.
#pragma once

#include "ControlSetter.h"
#include "ControlValue.h"
#include "TsxApi43.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

// The pool the panel would build: its size and the shape of its particles.
struct PoolShape {
    int count = 0;
    bool custom = false; // copies of `source`
    tsxHANDLE source = 0;
};

struct RunEstimate {
    PoolShape pool;
    int recordedFrames = 0; // 0: a preview, which keeps no keys
    bool shatter = false;   // a shatter of the selection is asked for
};

// The pool as the tool window's controls stand now.
PoolShape CurrentPool(const ControlSetter& controls);
// The pool once `settings` are made: a new count, a new shape, or a count
// that AutoCount works out from a new life span or rate.
PoolShape PoolAfter(const ControlSetter& controls, const std::vector<ControlSetting>& settings);

// Bytes the run would take.
std::uint64_t PoolBytes(const PoolShape& pool);
std::uint64_t KeyBytes(const PoolShape& pool, int frames);
std::uint64_t ShatterBytes(tsxHANDLE selection);

// Nothing when the run fits in `freeBytes`; else the message that says why
// not and what would fit.
std::optional<std::string> RefusalFor(const RunEstimate& run, std::uint64_t freeBytes);

} // namespace edhost
