// OutputPaths — checks made before a headless run starts, so that a run
// that cannot write its result fails at once and leaves nothing behind.
#pragma once

#include <string>

namespace edhost {

// Whether a file can be created at `path` (its folder exists and takes new
// files, and `path` is not a folder). Creates nothing that stays.
bool CanWriteFile(const std::string& path, std::string& error);

// Makes sure `dir` is a folder that takes new files, creating it when
// missing (its parent must exist); `created` tells whether it did.
bool PrepareFolder(const std::string& dir, bool& created, std::string& error);

} // namespace edhost
