#include "PngWriter.h"

#include "OutputFile.h"

#include <QBuffer>
#include <QByteArray>

bool WritePngAtomically(const QImage& image, const std::string& path, std::string& error)
{
    if (image.isNull()) {
        error = "no picture to write to " + path;
        return false;
    }
    // Encoded in memory first, then written as every output is (see
    // OutputFile): a file that cannot take the bytes (a full disk) is one
    // failed write with its reason, not a message of the PNG library's own.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "cannot encode the picture as PNG for " + path;
        return false;
    }
    edexport::OutputPath out;
    edexport::OutputFile file;
    if (!edexport::ResolveOutputPath(path, out, error) || !file.OpenTemporary(out, error))
        return false;
    file.Sink().Write(png.constData(), std::size_t(png.size()));
    if (!file.Close(error))
        return false;
    edexport::BeginCommit();
    const bool placed = file.PutInPlace(error);
    edexport::EndCommit(placed);
    return placed;
}
