// PngWriter.h — writes a picture as PNG so that readers of `path` see either
// the old file or the complete new one, never a half-written picture.
#pragma once

#include <QImage>

#include <string>

// Writes to a temporary file in the same folder, then renames it over
// `path`, as host/export's OutputFile writes every output. False, with
// `error` set ("cannot write 'PATH': No space left on device") and no
// temporary file left, on failure.
bool WritePngAtomically(const QImage& image, const std::string& path, std::string& error);
