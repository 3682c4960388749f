// MovieEncoder — a run's pictures as a movie (.mp4 H.264, .webm VP9, .gif
// with one palette from every frame), encoded by the movie library
// (movie/FfmpegMovie, opened by MovieLibrary the first time a movie or
// CanEncode is asked for). The kinds and their names are the host's own and
// need no library.
//
// The encoder writes the file it is given (a temporary: MovieFrames puts it
// in place); a movie left without Finish is no movie and is thrown away.
#pragma once

#include "MovieCodec.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace edhost {

// By the file name's extension, in any case; nothing for another.
std::optional<MovieKind> MovieKindOf(const std::string& path);
// "H.264 in MP4", for messages.
const char* MovieKindName(MovieKind kind);
// Whether the movie library opens and its FFmpeg has what the kind needs;
// false with a message.
bool CanEncode(MovieKind kind, std::string& error);

class MovieEncoder {
public:
    MovieEncoder();
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // Opens the encoder and the file at `path` and writes the header.
    bool Open(const std::string& path, const MovieSpec& spec, std::string& error);
    // The next frame: a picture of the movie's size.
    bool Add(const QImage& picture, std::string& error);
    // Encodes what is held back, writes the trailer and closes the file.
    // `progress` gets the fraction done of that work.
    bool Finish(std::string& error, const std::function<void(double)>& progress = {});
    int Frames() const { return frames_; }

private:
    std::unique_ptr<MovieCodec> codec_;
    MovieSpec spec_;
    int frames_ = 0;
};

} // namespace edhost
