// WholeFile — the small files of a wedge (its plan, each variant's result,
// the index, the job script) written whole or not at all: into a temporary
// beside the file, renamed over it at the end (edexport::OutputFile, so a
// SIGINT or SIGTERM removes the temporary). Readers on other machines of a
// shared file system see the old file or the new one, never half of it.
#pragma once

#include <optional>
#include <string>

namespace edhost {

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);

// The file's bytes, or nothing with "cannot read 'PATH': REASON".
std::optional<std::string> ReadFileText(const std::string& path, std::string& error);

} // namespace edhost
