// OutputFile — one file of an export, which appears whole or not at all.
//
// A temporary file is made in the output's own folder (so the final rename
// never crosses file systems), with the permissions and owner the output
// keeps or a new file gets; it is registered with StopSignals, so a stop
// removes it. PutInPlace renames it over the output. A unique file (the
// .bin beside a .gltf) is made under its own new name and stays there.
// A file neither put in place nor kept is removed when the object goes.
#pragma once

#include "ByteSink.h"
#include "OutputPath.h"
#include "StopSignals.h"

#include <string>

namespace edexport {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // A temporary for `out.file`.
    bool OpenTemporary(const OutputPath& out, std::string& error);
    // A new file named head + six letters or digits + tail beside `out.file`.
    bool OpenUnique(const OutputPath& out, const std::string& head, const std::string& tail, std::string& error);

    ByteSink& Sink() { return sink_; }
    // The file's own name within the folder (for a unique file, its new name).
    std::string Name() const;
    // The file as it is written now (the temporary until it is put in
    // place), for a writer that opens it by name itself once it is closed
    // here, as FFmpeg's muxers do.
    const std::string& Path() const { return path_; }

    // Writes what is left and closes; false with the reason.
    bool Close(std::string& error);
    // The temporary becomes the output (call inside BeginCommit/EndCommit).
    bool PutInPlace(std::string& error);
    // The unique file stays: the export that names it is in place.
    void Keep();
    void Discard();

private:
    bool Opened(int fd, const std::string& path, const std::string& final, std::string& error);
    std::string Failure(int code) const;

    const OutputPath* out_ = nullptr;
    std::string path_;  // the file as written now
    std::string final_; // where PutInPlace puts it (empty: it stays)
    int fd_ = -1;
    ByteSink sink_;
    StopCleanup cleanup_;
};

} // namespace edexport
