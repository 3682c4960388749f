/*
 * Encodes pictures as PNG in memory and writes them through a temporary file. PictureFile keeps
 * writing and putting in place apart, for callers that commit several outputs together; the free
 * functions at the end do both for a single picture. Since encoding finishes before any file is
 * opened, a picture that cannot be encoded leaves the disk untouched.
 */
#include "PictureFile.h"

#include "FastPng.h"
#include "QuotedPath.h"
#include "StopSignals.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cctype>

namespace edhost {

namespace {

bool EndsInPng(const std::string& path)
{
    // For a shorter name the unsigned size() - 4 would wrap round and substr would throw. "A.PNG"
    // is cut to ".PNG" and passes after lowering.
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".png";
}

bool EncodePng(const QImage& picture, PngEffort effort, QByteArray& png)
{
    if (effort == PngEffort::Fastest)
        return EncodeFastPng(picture, png);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG");
}

} // namespace

bool CheckPicturePath(const std::string& path, const std::string& what, std::string& error)
{
    if (!EndsInPng(path)) {
        error = what + " writes a PNG picture: the file name must end in .png, not " + edexport::QuotedPath(path);
        return false;
    }
    edexport::OutputPath out;
    return edexport::ResolveOutputPath(path, out, error, true);
}

bool PictureFile::Write(const QImage& picture, const std::string& path, std::string& error, PngEffort effort)
{
    QByteArray png;
    if (picture.isNull() || !EncodePng(picture, effort, png)) {
        error = "cannot encode the picture as PNG for " + edexport::QuotedPath(path);
        return false;
    }
    return WriteEncoded(png, path, error);
}

bool PictureFile::WriteEncoded(const QByteArray& png, const std::string& path, std::string& error)
{
    if (!edexport::ResolveOutputPath(path, out_, error) || !file_.OpenTemporary(out_, error))
        return false;
    // Success is judged by Close below, and a failure there removes the temporary.
    file_.Sink().Write(png.constData(), std::size_t(png.size()));
    if (file_.Close(error))
        return true;
    file_.Discard();
    return false;
}

bool PictureFile::PutInPlace(std::string& error)
{
    return file_.PutInPlace(error);
}

namespace {

// Brackets the rename as a commit of its own. EndCommit must follow BeginCommit on failure as
// well, and is told which it was.
bool PutInPlace(PictureFile& file, std::string& error)
{
    edexport::BeginCommit();
    const bool placed = file.PutInPlace(error);
    edexport::EndCommit(placed);
    return placed;
}

} // namespace

bool WritePngFile(const QImage& picture, const std::string& path, std::string& error, PngEffort effort)
{
    PictureFile file;
    return file.Write(picture, path, error, effort) && PutInPlace(file, error);
}

bool WriteEncodedPngFile(const QByteArray& png, const std::string& path, std::string& error)
{
    PictureFile file;
    return file.WriteEncoded(png, path, error) && PutInPlace(file, error);
}

} // namespace edhost
