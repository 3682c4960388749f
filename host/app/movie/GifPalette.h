// GifPalette — the one palette of a GIF movie, made from all of its frames,
// with FFmpeg's own filters: every frame goes through palettegen as it
// arrives (which counts its colours, those that change from frame to frame
// first), and is kept, compressed, until the palette exists; then each goes
// through paletteuse, which maps it to the palette (ordered dithering, only
// where the frame changed), ready for the GIF encoder. One palette lets the
// encoder store each frame as what changed since the one before, so a movie
// with a still background stays small.
#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;

namespace edhost {

class GifPalette {
public:
    GifPalette();
    ~GifPalette();
    GifPalette(const GifPalette&) = delete;
    GifPalette& operator=(const GifPalette&) = delete;

    bool Open(int width, int height, AVRational timeBase, int threads, std::string& error);
    // Counts the colours of an RGBA frame and keeps it.
    bool Observe(const AVFrame* rgba, std::string& error);
    // The palette from every frame observed, then each frame mapped to it
    // (PAL8, in order, with its time), handed to `take`; `progress` gets the
    // fraction done.
    bool MapFrames(const std::function<bool(AVFrame* pal8, std::string& error)>& take,
                   const std::function<void(double)>& progress, std::string& error);
    int Frames() const { return int(kept_.size()); }

private:
    struct Graph {
        AVFilterGraph* graph = nullptr;
        AVFilterContext* frames = nullptr;  // buffer source of the RGBA frames
        AVFilterContext* palette = nullptr; // buffer source of the palette (paletteuse only)
        AVFilterContext* out = nullptr;     // buffer sink
        ~Graph();
    };
    bool NewGraph(std::unique_ptr<Graph>& made, std::string& error) const;
    bool BuildCounter(std::string& error);
    bool BuildMapper(const AVFrame* palette, std::string& error);
    bool TakePalette(AVFrame* palette, std::string& error);
    bool Restore(std::size_t index, AVFrame* rgba, std::string& error) const;

    int width_ = 0;
    int height_ = 0;
    AVRational timeBase_{1, 30};
    int threads_ = 0;
    std::unique_ptr<Graph> counter_; // buffer → palettegen → sink
    std::unique_ptr<Graph> mapper_;  // buffer, palette → paletteuse → sink
    std::vector<QByteArray> kept_;   // the frames' pixels, zlib-compressed
};

} // namespace edhost
