// BinaryChunk — the buffer of an ExportPlan (LayOut done), streamed into a
// sink view by view: the bytes the plan holds, key times made from their
// frames, and each animated node's translations and rotations read from
// its placement keys once more and encoded on the way (rotations as
// normalised 16-bit quaternions, each on the side of the one before, so
// that the interpolation takes the short way round).
#pragma once

#include "ByteSink.h"
#include "ExportPlan.h"

#include <functional>
#include <string>

namespace edexport {

// False with the reason in `error` (write failures are left to the sink).
bool WriteBinaryChunk(ByteSink& sink, const ExportPlan& plan, const std::function<void(double)>& progress,
                      std::string& error);

} // namespace edexport
