// ExportFiles — an ExportPlan written as a .glb or as a .gltf with its .bin.
//
// .glb: the header and the JSON chunk's header go out first with their
// lengths left open, the JSON follows piece by piece, then (once the whole
// file is known to fit in 4 GiB) the binary chunk; the two lengths are
// filled in last. .gltf: the .bin is made under a name of its own, the
// JSON names it, the .gltf is renamed into place last; the .bin that the
// replaced .gltf named is removed once the new one is in place, when it is
// one this exporter made for that name (OUT.XXXXXX.bin).
#pragma once

#include "ExportPlan.h"

#include <functional>
#include <string>

namespace edexport {

enum class FileKind { Glb, Gltf, Unknown };
FileKind FileKindOf(const std::string& path);

// Lays the plan out and writes it to `path`; the size check comes before
// any file is made. `progress` gets the fraction written.
bool WritePlannedExport(ExportPlan& plan, const std::string& path, std::string& error,
                        const std::function<void(double)>& progress);

// The name of a file as a relative URI: bytes outside the unreserved set
// percent-encoded.
std::string UriOfName(const std::string& name);

} // namespace edexport
