/*
 * Chooses a movie format by file ending and passes the encoding on to a codec object made by the
 * movie library. Open has to succeed before Add or Finish is called, as both use codec_ without a
 * check. The spec kept by Open fixes the picture size that Add accepts.
 */
#include "MovieEncoder.h"

#include "MovieLibrary.h"

#include <algorithm>
#include <cctype>

namespace edhost {

std::optional<MovieKind> MovieKindOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // In "out.d/movie" the last dot comes before the last slash, so it belongs to a folder and the
    // file has no ending.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char matters: tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "mp4")
        return MovieKind::Mp4;
    if (ext == "webm")
        return MovieKind::WebM;
    if (ext == "gif")
        return MovieKind::Gif;
    return std::nullopt;
}

const char* MovieKindName(MovieKind kind)
{
    static const char* const names[] = {"H.264 in MP4", "VP9 in WebM", "GIF"};
    // Indexed by the enum's value, so the names must stay in the order of MovieKind.
    return names[int(kind)];
}

bool CanEncode(MovieKind kind, std::string& error)
{
    const MovieLibraryEntries* library = MovieLibrary(error);
    return library != nullptr && library->canEncode(kind, error);
}

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() = default;

bool MovieEncoder::Open(const std::string& path, const MovieSpec& spec, std::string& error)
{
    const MovieLibraryEntries* library = MovieLibrary(error);
    if (library == nullptr)
        return false;
    codec_.reset(library->newCodec());
    spec_ = spec;
    frames_ = 0;
    return codec_->Open(path, spec, error);
}

bool MovieEncoder::Add(const QImage& picture, std::string& error)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.width() != spec_.width || rgba.height() != spec_.height) {
        error = "a picture of the wrong size for the movie";
        return false;
    }
    if (!codec_->Add(rgba.constBits(), int(rgba.bytesPerLine()), error))
        return false;
    // Counts only pictures the codec has accepted.
    ++frames_;
    return true;
}

bool MovieEncoder::Finish(std::string& error, const std::function<void(double)>& progress)
{
    return codec_->Finish(error, progress);
}

} // namespace edhost
