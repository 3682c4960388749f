/*
 * Makes one palette for a whole GIF and maps its frames to it, in two passes through libavfilter
 * graphs. Observe sends a frame into the counting graph and keeps a compressed copy. MapFrames
 * then ends that graph, takes its palette, builds the mapping graph from it and replays the
 * copies, handing each mapped frame to the caller's function. Open comes first, and MapFrames runs
 * once, after the last Observe, because it uses up both the counting graph and the copies.
 */
#include "GifPalette.h"

#include "FfmpegText.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include <cstdio>
#include <cstring>

namespace edhost {

namespace {

// Colours that change count first: the particles, not the still ground.
constexpr char CounterOptions[] = "max_colors=256:stats_mode=diff";
// Ordered dithering keeps a still area the same from frame to frame (error
// diffusion would stir it), and only the part of a frame that changed is
// mapped again.
constexpr char MapperOptions[] = "dither=bayer:bayer_scale=4:diff_mode=rectangle";

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The pixel format goes in as its number. Five ints of at most 11 characters and some 50
// characters of fixed text stay well within the 160.
std::string BufferArguments(int width, int height, AVPixelFormat format, AVRational timeBase)
{
    char text[160];
    std::snprintf(text, sizeof text, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1", width, height,
                  int(format), timeBase.num, timeBase.den);
    return text;
}

bool Failed(int code, const char* what, std::string& error)
{
    if (code >= 0)
        return false;
    error = std::string(what) + ": " + FfmpegText(code);
    return true;
}

// The graph owns the filter it creates; `made` only borrows it and must not be used once the graph
// is freed.
bool MakeFilter(AVFilterGraph* graph, const char* kind, const char* name, const std::string& arguments,
                AVFilterContext*& made, std::string& error)
{
    const AVFilter* filter = avfilter_get_by_name(kind);
    if (filter == nullptr) {
        error = std::string("this FFmpeg has no ") + kind + " filter";
        return false;
    }
    const int code = avfilter_graph_create_filter(&made, filter, name, arguments.empty() ? nullptr : arguments.c_str(),
                                                  nullptr, graph);
    return !Failed(code, kind, error);
}

// A row of RGBA without padding: 640 pixels take 2560 bytes. The kept copies are packed this way,
// whatever line size a frame has.
std::size_t RowBytes(int width)
{
    return std::size_t(width) * 4;
}

} // namespace

// Frees the filters along with the graph, so the pointers to its ends need no release of their
// own.
GifPalette::Graph::~Graph()
{
    avfilter_graph_free(&graph);
}

GifPalette::GifPalette() = default;
GifPalette::~GifPalette() = default;

// Only the counting graph can be built now; the mapping graph needs the finished palette's size
// and format.
bool GifPalette::Open(int width, int height, AVRational timeBase, int threads, std::string& error)
{
    width_ = width;
    height_ = height;
    timeBase_ = timeBase;
    threads_ = threads;
    return BuildCounter(error);
}

bool GifPalette::NewGraph(std::unique_ptr<Graph>& made, std::string& error) const
{
    made = std::make_unique<Graph>();
    made->graph = avfilter_graph_alloc();
    if (made->graph == nullptr) {
        error = "out of memory for the GIF's filters";
        return false;
    }
    // Must be set before filters are added to the graph.
    made->graph->nb_threads = threads_;
    return true;
}

// Filters are made, then linked, then the graph is configured, an order libavfilter requires. The
// chain stops at the first step that fails, with `error` set by that step.
bool GifPalette::BuildCounter(std::string& error)
{
    if (!NewGraph(counter_, error))
        return false;
    Graph& g = *counter_;
    AVFilterContext* generator = nullptr;
    return MakeFilter(g.graph, "buffer", "frames", BufferArguments(width_, height_, AV_PIX_FMT_RGBA, timeBase_),
                      g.frames, error) &&
           MakeFilter(g.graph, "palettegen", "palettegen", CounterOptions, generator, error) &&
           MakeFilter(g.graph, "buffersink", "out", "", g.out, error) &&
           !Failed(avfilter_link(g.frames, 0, generator, 0), "palettegen", error) &&
           !Failed(avfilter_link(generator, 0, g.out, 0), "palettegen", error) &&
           !Failed(avfilter_graph_config(g.graph, nullptr), "the GIF palette's filters", error);
}

// paletteuse takes the pictures on input 0 and the palette on input 1. The palette's source is
// described from the frame itself, so TakePalette must have filled it before.
bool GifPalette::BuildMapper(const AVFrame* palette, std::string& error)
{
    if (!NewGraph(mapper_, error))
        return false;
    Graph& g = *mapper_;
    AVFilterContext* user = nullptr;
    const auto paletteFormat = AVPixelFormat(palette->format);
    return MakeFilter(g.graph, "buffer", "frames", BufferArguments(width_, height_, AV_PIX_FMT_RGBA, timeBase_),
                      g.frames, error) &&
           MakeFilter(g.graph, "buffer", "palette",
                      BufferArguments(palette->width, palette->height, paletteFormat, timeBase_), g.palette, error) &&
           MakeFilter(g.graph, "paletteuse", "paletteuse", MapperOptions, user, error) &&
           MakeFilter(g.graph, "buffersink", "out", "", g.out, error) &&
           !Failed(avfilter_link(g.frames, 0, user, 0), "paletteuse", error) &&
           !Failed(avfilter_link(g.palette, 0, user, 1), "paletteuse", error) &&
           !Failed(avfilter_link(user, 0, g.out, 0), "paletteuse", error) &&
           !Failed(avfilter_graph_config(g.graph, nullptr), "the GIF mapping's filters", error);
}

bool GifPalette::Observe(const AVFrame* rgba, std::string& error)
{
    QByteArray pixels(qsizetype(RowBytes(width_) * std::size_t(height_)), Qt::Uninitialized);
    // Copied row by row because the frame's lines may be longer than the pixels in them, while the
    // copy has no gaps.
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels.data() + RowBytes(width_) * std::size_t(y), rgba->data[0] + rgba->linesize[0] * y,
                    RowBytes(width_));
    // Mapping cannot start before the last frame is counted, so the whole run stays in memory.
    // Level 1 is zlib's fastest; a 640 by 480 frame is 1,228,800 bytes before it.
    kept_.push_back(qCompress(pixels, 1));
    // Pushed through at once: palettegen only counts, so nothing waits.
    AVFrame* frame = const_cast<AVFrame*>(rgba);
    // KEEP_REF leaves the caller's frame as it was; without the flag the graph would take it over
    // and reset it.
    const int code =
        av_buffersrc_add_frame_flags(counter_->frames, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
    return !Failed(code, "palettegen", error);
}

bool GifPalette::TakePalette(AVFrame* palette, std::string& error)
{
    // A null frame marks the end of the input, and only then does palettegen give out its palette.
    if (Failed(av_buffersrc_add_frame_flags(counter_->frames, nullptr, 0), "palettegen", error))
        return false;
    const int code = av_buffersink_get_frame(counter_->out, palette);
    // The palette frame holds its own reference to its data, so the graph can go at once. From
    // here on Observe has nothing to feed.
    counter_.reset();
    return !Failed(code, "palettegen gave no palette", error);
}

bool GifPalette::Restore(std::size_t index, AVFrame* rgba, std::string& error) const
{
    const QByteArray pixels = qUncompress(kept_[index]);
    // qUncompress gives an empty array when it fails, so this check also catches data that cannot
    // be unpacked.
    if (std::size_t(pixels.size()) != RowBytes(width_) * std::size_t(height_)) {
        error = "a kept frame of the GIF cannot be read back";
        return false;
    }
    // The mapping graph may still hold the previous frame, against which it looks for the changed
    // part. Writing into a shared buffer would alter that frame too.
    if (Failed(av_frame_make_writable(rgba), "a GIF frame", error))
        return false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgba->data[0] + rgba->linesize[0] * y, pixels.constData() + RowBytes(width_) * std::size_t(y),
                    RowBytes(width_));
    // Numbered from 0 in ticks of one frame, the same timestamps FfmpegMovie::Add gave the
    // pictures.
    rgba->pts = std::int64_t(index);
    return true;
}

bool GifPalette::MapFrames(const std::function<bool(AVFrame*, std::string&)>& take,
                           const std::function<void(double)>& progress, std::string& error)
{
    const FramePtr palette(av_frame_alloc());
    const FramePtr rgba(av_frame_alloc());
    const FramePtr mapped(av_frame_alloc());
    if (!palette || !rgba || !mapped) {
        error = "out of memory for the GIF's frames";
        return false;
    }
    if (!TakePalette(palette.get(), error) || !BuildMapper(palette.get(), error))
        return false;
    // The one palette is sent at time 0 and its input ended straight away, so paletteuse keeps
    // using it and does not wait for another before it maps a frame.
    palette->pts = 0;
    if (Failed(av_buffersrc_add_frame_flags(mapper_->palette, palette.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "paletteuse",
               error) ||
        Failed(av_buffersrc_add_frame_flags(mapper_->palette, nullptr, 0), "paletteuse", error))
        return false;
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->width = width_;
    rgba->height = height_;
    if (Failed(av_frame_get_buffer(rgba.get(), 0), "a GIF frame", error))
        return false;
    // Hands on each frame that is ready. AVERROR(EAGAIN) means the graph wants more input; the end
    // of the stream is expected only on the last call, and earlier it counts as a failure.
    const auto drain = [&](bool last) {
        for (;;) {
            const int code = av_buffersink_get_frame(mapper_->out, mapped.get());
            if (code == AVERROR(EAGAIN) || (last && code == AVERROR_EOF))
                return true;
            if (Failed(code, "paletteuse", error))
                return false;
            const bool taken = take(mapped.get(), error);
            // Released before the result is looked at, so the frame is empty for the next round
            // and on the way out alike.
            av_frame_unref(mapped.get());
            if (!taken)
                return false;
        }
    };
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (!Restore(i, rgba.get(), error) ||
            Failed(av_buffersrc_add_frame_flags(mapper_->frames, rgba.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "paletteuse",
                   error) ||
            !drain(false))
            return false;
        kept_[i] = QByteArray(); // done with: its memory goes
        if (progress)
            progress(double(i + 1) / double(kept_.size()));
    }
    // Ending the picture input lets the graph give out whatever it still holds, and the last drain
    // passes that on.
    return !Failed(av_buffersrc_add_frame_flags(mapper_->frames, nullptr, 0), "paletteuse", error) && drain(true);
}

} // namespace edhost
