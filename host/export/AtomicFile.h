// AtomicFile — a file that appears whole or not at all.
//
// The bytes go to a temporary file in the destination's own folder (so the
// final rename never crosses file systems); Commit renames it over the
// destination. A file that is never committed, or whose commit fails, is
// removed, so a failed export leaves neither a partial file nor a temporary.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace edexport {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    bool Open(const std::string& path, std::string& error);
    // Writes all bytes or reports the failure; later writes after a failure
    // are skipped so the first cause is the one reported.
    bool Write(const void* data, std::size_t size, std::string& error);
    bool Commit(std::string& error);

    const std::string& Path() const { return path_; }

private:
    void Discard();
    std::string WriteError(int code) const;

    std::string path_;
    std::string temporaryPath_;
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
};

} // namespace edexport
