/*
 * Encodes RGBA pictures into a movie file, holding the library objects in one State that frees
 * them. Open prepares the encoder, the frames and the file, Add takes one picture at a time, and
 * Finish drains the encoder and closes the file; they must be called in that order, since the
 * later ones use what Open made. For MP4 and WebM, Add converts and encodes the picture at once.
 * For a GIF, Add only passes it to GifPalette, and the encoding waits until Finish, when the
 * palette can be made from the whole run.
 */
#include "FfmpegMovie.h"

#include "FfmpegText.h"
#include "GifPalette.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace edhost {

namespace {

struct Kind {
    const char* name;    // for messages
    const char* muxer;   // libavformat's name
    const char* encoder; // libavcodec's name
    AVPixelFormat pixels;
};

// The enumerator's value is the index, so the rows must stand in the order of MovieKind, and a new
// kind needs its row at the matching place.
const Kind& KindOf(MovieKind kind)
{
    static const Kind kinds[] = {
        {"H.264 in MP4", "mp4", "libx264", AV_PIX_FMT_YUV420P},
        {"VP9 in WebM", "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P},
        {"GIF", "gif", "gif", AV_PIX_FMT_PAL8},
    };
    return kinds[int(kind)];
}

// True means failure, so a caller can test it and leave. FFmpeg's codes are errors only below
// zero; on success `error` is left as it was.
bool Failed(int code, const std::string& what, std::string& error)
{
    if (code >= 0)
        return false;
    error = what + ": " + FfmpegText(code);
    return true;
}

// The encoders' own settings, chosen for particles: many small bright
// shapes on a dark, still ground.
void SetEncoderOptions(MovieKind kind, AVCodecContext* codec)
{
    // The encoder reads these when it is opened, so they must be set before avcodec_open2. A lower
    // crf means better quality and a larger file, but the two encoders' scales differ: 20 here and
    // 30 below cannot be compared.
    switch (kind) {
    case MovieKind::Mp4:
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec->priv_data, "crf", "20", 0);
        av_opt_set(codec->priv_data, "profile", "high", 0);
        break;
    case MovieKind::WebM:
        // With a bit rate above zero, libvpx would take crf as a limit on quality under that rate
        // instead.
        codec->bit_rate = 0; // constant quality
        av_opt_set(codec->priv_data, "crf", "30", 0);
        av_opt_set(codec->priv_data, "deadline", "good", 0);
        av_opt_set(codec->priv_data, "cpu-used", "5", 0);
        av_opt_set(codec->priv_data, "row-mt", "1", 0);
        break;
    case MovieKind::Gif:
        break;
    }
}

// These are only labels for the player. The conversion set up in MakeFrames must produce the same
// matrix and range, or the colours would be shown shifted.
void TagColours(AVCodecContext* codec)
{
    // The renderer's sRGB-like pictures as HD video is told: BT.709, studio range.
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->colorspace = AVCOL_SPC_BT709;
}

} // namespace

// Asks the linked libraries what they contain, without opening anything. A GIF needs two filters
// besides its muxer and encoder.
bool FfmpegCanEncode(MovieKind kind, std::string& error)
{
    const Kind& k = KindOf(kind);
    if (av_guess_format(k.muxer, nullptr, nullptr) == nullptr) {
        error = std::string("this FFmpeg cannot write ") + k.name + " (no " + k.muxer + " muxer)";
        return false;
    }
    if (avcodec_find_encoder_by_name(k.encoder) == nullptr) {
        error = std::string("this FFmpeg cannot write ") + k.name + " (no " + k.encoder + " encoder)";
        return false;
    }
    if (kind == MovieKind::Gif &&
        (avfilter_get_by_name("palettegen") == nullptr || avfilter_get_by_name("paletteuse") == nullptr)) {
        error = "this FFmpeg cannot make a GIF's palette (no palettegen or paletteuse filter)";
        return false;
    }
    return true;
}

// The pointers start as null, so the destructor can run after Open has stopped at any step.
// `stream` belongs to `format` and is not freed by itself.
struct FfmpegMovie::State {
    MovieSpec spec;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* convert = nullptr; // RGBA to the encoder's YUV
    AVFrame* picture = nullptr;    // the renderer's picture, as RGBA
    AVFrame* frame = nullptr;      // what the encoder takes
    AVPacket* packet = nullptr;
    std::unique_ptr<GifPalette> gif;
    // Pictures added so far, which is also the next picture's timestamp.
    std::int64_t frames = 0;
    bool headerWritten = false;

    ~State();
    bool OpenCodec(std::string& error);
    bool OpenFile(const std::string& path, std::string& error);
    bool MakeFrames(std::string& error);
    bool Encode(AVFrame* input, std::string& error); // null: drain
};

// The file is closed first, because avformat_free_context does not close it and would lose the
// pointer. After Finish has closed it, `pb` is null and that step is skipped.
FfmpegMovie::State::~State()
{
    if (format != nullptr && format->pb != nullptr)
        avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&codec);
    sws_freeContext(convert);
    av_frame_free(&picture);
    av_frame_free(&frame);
    av_packet_free(&packet);
}

bool FfmpegMovie::State::OpenCodec(std::string& error)
{
    const Kind& kind = KindOf(spec.kind);
    const AVCodec* encoder = avcodec_find_encoder_by_name(kind.encoder);
    codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (codec == nullptr) {
        error = std::string("this FFmpeg has no ") + kind.encoder + " encoder";
        return false;
    }
    // The rate becomes a fraction and the time base its inverse, so timestamps simply count
    // frames: 29.97 gives 2997/100 and a tick of 100/2997 second.
    const AVRational rate = av_d2q(spec.frameRate, 1001000);
    codec->width = spec.width;
    codec->height = spec.height;
    codec->pix_fmt = kind.pixels;
    codec->framerate = rate;
    codec->time_base = av_inv_q(rate);
    codec->sample_aspect_ratio = AVRational{1, 1};
    // The floor matters for very slow movies: at 0.2 frames a second, 0.4 rounds to 0 and is
    // raised to 1.
    codec->gop_size = std::max(1, int(std::lround(spec.frameRate * 2))); // a key frame every two seconds
    codec->thread_count = spec.threads;
    if (spec.kind != MovieKind::Gif)
        TagColours(codec);
    // Some formats, MP4 among them, store the codec's headers once for the whole file. The flag
    // must be set before the encoder opens, so that it puts them where
    // avcodec_parameters_from_context copies them from.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    SetEncoderOptions(spec.kind, codec);
    if (Failed(avcodec_open2(codec, encoder, nullptr), std::string("cannot open the ") + kind.encoder + " encoder",
               error))
        return false;
    stream = avformat_new_stream(format, nullptr);
    if (stream == nullptr) {
        error = "out of memory for the movie's stream";
        return false;
    }
    // Only a wish: writing the header may choose another time base, which is why Encode rescales
    // each packet.
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = rate;
    return !Failed(avcodec_parameters_from_context(stream->codecpar, codec), "the movie's stream", error);
}

bool FfmpegMovie::State::OpenFile(const std::string& path, std::string& error)
{
    if (Failed(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot open the movie's file", error))
        return false;
    AVDictionary* options = nullptr;
    if (spec.kind == MovieKind::Mp4)
        av_dict_set(&options, "movflags", "+faststart", 0); // the index first: players start at once
    if (spec.kind == MovieKind::Gif)
        av_dict_set(&options, "loop", "0", 0); // for ever
    const int code = avformat_write_header(format, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // whether or not the header was written.
    av_dict_free(&options);
    headerWritten = code >= 0;
    return !Failed(code, "cannot write the movie's header", error);
}

bool FfmpegMovie::State::MakeFrames(std::string& error)
{
    picture = av_frame_alloc();
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (picture == nullptr || frame == nullptr || packet == nullptr) {
        error = "out of memory for the movie's frames";
        return false;
    }
    // This frame gets no buffer of its own; Add points it at the caller's pixels.
    picture->format = AV_PIX_FMT_RGBA;
    picture->width = spec.width;
    picture->height = spec.height;
    if (spec.kind == MovieKind::Gif) {
        gif = std::make_unique<GifPalette>();
        return gif->Open(spec.width, spec.height, codec->time_base, spec.threads, error);
    }
    frame->format = codec->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    if (Failed(av_frame_get_buffer(frame, 0), "the movie's frames", error))
        return false;
    convert = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGBA, spec.width, spec.height, codec->pix_fmt,
                             SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (convert == nullptr) {
        error = "cannot convert the pictures for the movie";
        return false;
    }
    // The source is full range (1) and the target BT.709 in limited range (0), so black becomes
    // luma 16 and white 235. Brightness stays at 0; contrast and saturation are 1.0 in 16.16 fixed
    // point, which is 1 << 16.
    const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(convert, rgb, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return true;
}

// One picture may yield no packet or several, as the encoder can hold pictures back. Taking
// packets until it asks for more input leaves it ready for the next send; after a null input the
// loop ends at AVERROR_EOF instead.
bool FfmpegMovie::State::Encode(AVFrame* input, std::string& error)
{
    if (Failed(avcodec_send_frame(codec, input), "cannot encode the movie", error))
        return false;
    for (;;) {
        const int code = avcodec_receive_packet(codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (Failed(code, "cannot encode the movie", error))
            return false;
        // From frame counts to the stream's ticks: at 25 frames a second and a stream time base of
        // 1/1000, timestamp 3 becomes 120.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (Failed(av_interleaved_write_frame(format, packet), "cannot write the movie", error))
            return false;
    }
}

FfmpegMovie::FfmpegMovie() = default;
FfmpegMovie::~FfmpegMovie() = default;

// The muxer is chosen by the movie kind's name, not by the path's extension. The log level set
// here holds for the whole process.
bool FfmpegMovie::Open(const std::string& path, const MovieSpec& spec, std::string& error)
{
    // What FFmpeg would say goes into the messages of this program instead.
    av_log_set_level(AV_LOG_QUIET);
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.spec = spec;
    if (Failed(avformat_alloc_output_context2(&s.format, nullptr, KindOf(spec.kind).muxer, path.c_str()),
               std::string("cannot write ") + KindOf(spec.kind).name, error))
        return false;
    // The file is opened last, so a failure in the encoder or the frames leaves a file already at
    // `path` untouched.
    return s.OpenCodec(error) && s.MakeFrames(error) && s.OpenFile(path, error);
}

bool FfmpegMovie::Add(const std::uint8_t* rgba, int bytesPerLine, std::string& error)
{
    State& s = *state_;
    // The cast is only for AVFrame's type; the pixels are read, not written. They need to last
    // just for this call, since both ways below copy or convert them.
    s.picture->data[0] = const_cast<std::uint8_t*>(rgba);
    s.picture->linesize[0] = bytesPerLine;
    s.picture->pts = s.frames++;
    if (s.gif)
        return s.gif->Observe(s.picture, error);
    // The encoder may still refer to the buffer of an earlier picture. This gives the frame a
    // fresh one in that case; without it, pictures still waiting would be overwritten.
    if (Failed(av_frame_make_writable(s.frame), "the movie's frames", error))
        return false;
    sws_scale(s.convert, s.picture->data, s.picture->linesize, 0, s.spec.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.picture->pts;
    return s.Encode(s.frame, error);
}

bool FfmpegMovie::Finish(std::string& error, const std::function<void(double)>& progress)
{
    State& s = *state_;
    if (s.gif) {
        const auto take = [&s](AVFrame* mapped, std::string& failed) { return s.Encode(mapped, failed); };
        if (!s.gif->MapFrames(take, progress, error))
            return false;
    }
    // The null input brings out the packets still held back, which must be in the file before the
    // trailer completes it.
    if (!s.Encode(nullptr, error) || Failed(av_write_trailer(s.format), "cannot finish the movie", error))
        return false;
    // Closed here and not left to the destructor, because the last buffered bytes are written now
    // and a full disk may show only in this result.
    const int closed = avio_closep(&s.format->pb);
    if (progress)
        progress(1.0);
    return !Failed(closed, "cannot write the movie", error);
}

} // namespace edhost
