// MovieEncoder — a run's pictures as a movie, through FFmpeg's libraries:
//   .mp4   H.264 (libx264) in MP4, yuv420p, tagged BT.709 with limited
//          range, its index at the front (faststart): what browsers and
//          phones play;
//   .webm  VP9 (libvpx) in WebM, yuv420p, the same tags;
//   .gif   a GIF whose one palette is made from every frame (palettegen,
//          then paletteuse: GifPalette), looping.
// Frame k is shown at k ÷ the frame rate. The encoders use as many threads
// as the cores they may run on, unless told a number.
//
// The encoder writes the file it is given (a temporary: MovieFrames puts it
// in place); a movie left without Finish is no movie and is thrown away.
#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace edhost {

enum class MovieKind { Mp4, WebM, Gif };

// By the file name's extension, in any case; nothing for another.
std::optional<MovieKind> MovieKindOf(const std::string& path);
// "H.264 in MP4", for messages.
const char* MovieKindName(MovieKind kind);
// Whether this FFmpeg has what the kind needs; false with a message.
bool CanEncode(MovieKind kind, std::string& error);

struct MovieSpec {
    MovieKind kind = MovieKind::Mp4;
    int width = 1280;
    int height = 720;
    double frameRate = 30;
    int threads = 0; // 0: the encoders choose
};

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
    int Frames() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace edhost
