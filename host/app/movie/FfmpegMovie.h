// FfmpegMovie — a run's pictures as a movie, through FFmpeg's libraries:
//   .mp4   H.264 (libx264) in MP4, yuv420p, tagged BT.709 with limited
//          range, its index at the front (faststart): what browsers and
//          phones play;
//   .webm  VP9 (libvpx) in WebM, yuv420p, the same tags;
//   .gif   a GIF whose one palette is made from every frame (palettegen,
//          then paletteuse: GifPalette), looping.
// Frame k is shown at k ÷ the frame rate. The encoders use as many threads
// as the cores they may run on, unless told a number.
#pragma once

#include "MovieCodec.h"

#include <memory>

namespace edhost {

bool FfmpegCanEncode(MovieKind kind, std::string& error);

class FfmpegMovie final : public MovieCodec {
public:
    FfmpegMovie();
    ~FfmpegMovie() override;
    FfmpegMovie(const FfmpegMovie&) = delete;
    FfmpegMovie& operator=(const FfmpegMovie&) = delete;

    bool Open(const std::string& path, const MovieSpec& spec, std::string& error) override;
    bool Add(const std::uint8_t* rgba, int bytesPerLine, std::string& error) override;
    bool Finish(std::string& error, const std::function<void(double)>& progress) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace edhost
