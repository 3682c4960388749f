// PictureFile — a picture of a run written as a PNG file by the export's
// writer contract (OutputPath, OutputFile): into a temporary beside it,
// renamed over it once complete, so the file appears whole or not at all; a
// link is written through, a read-only file, a folder or a device refused, a
// replaced file keeps its mode, and a stop (SIGINT, SIGTERM) removes the
// temporary. Writing and putting in place are two steps, so that a command
// with several outputs puts them in place only once all are complete.
#pragma once

#include "OutputFile.h"
#include "OutputPath.h"

#include <QImage>

#include <string>

namespace edhost {

// How the PNG is encoded: Qt's writer, for the smallest file, or FastPng
// (a few percent larger, written in a fifth of the time) for a picture
// that holds up a command's end.
enum class PngEffort { Smallest, Fastest };

// Whether `path` can take a PNG picture: it ends in .png and the export's
// checks pass (its folder takes new files). `what` names the option in the
// message ("--contact-sheet").
bool CheckPicturePath(const std::string& path, const std::string& what, std::string& error);

class PictureFile {
public:
    PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Encodes the picture into a temporary beside `path`; nothing is in
    // place yet.
    bool Write(const QImage& picture, const std::string& path, std::string& error,
               PngEffort effort = PngEffort::Smallest);
    // The same for a picture encoded already.
    bool WriteEncoded(const QByteArray& png, const std::string& path, std::string& error);
    // The temporary becomes the file (call between edexport::BeginCommit
    // and EndCommit).
    bool PutInPlace(std::string& error);
    void Discard() { file_.Discard(); }

private:
    edexport::OutputPath out_;
    edexport::OutputFile file_;
};

// Write and PutInPlace at once.
bool WritePngFile(const QImage& picture, const std::string& path, std::string& error,
                  PngEffort effort = PngEffort::Smallest);
bool WriteEncodedPngFile(const QByteArray& png, const std::string& path, std::string& error);

} // namespace edhost
