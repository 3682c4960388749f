// MeshFile — the bytes of a mesh file, or of a file a mesh file names, read
// as the importer may read them: a regular file only (symbolic links are
// followed to one, wherever it lies: the links are the user's), never a
// folder, a device, a FIFO or a socket, and no more bytes than the limit.
//
// The file is opened without blocking and checked on the descriptor it was
// opened as, so a FIFO put in its place after a look at the name cannot
// hang the reader, and the bytes read are those of the file checked.
#pragma once

#include <cstdint>
#include <string>

namespace edexport {

// Reading a file of n bytes takes about n × `expansion` bytes of memory in
// all, and `freeBytes` are free. False with the reason in `error` (without
// the path): "No such file or directory", "Is a directory", "it is a
// device, not a regular file", "it is 2.0 GB; reading it needs about 16 GB,
// 3.1 GB are free", ...
bool ReadMeshFile(const std::string& path, std::uint64_t freeBytes, std::uint64_t expansion, std::string& bytes,
                  std::string& error);

} // namespace edexport
