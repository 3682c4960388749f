/*
 * Opens a movie with libavformat, decodes its best video stream with libavcodec and gathers the
 * facts and pictures that tests compare. ReadMovie first takes what the opened stream tells of
 * itself, then feeds packets to the decoder and counts the frames that come out. ToRgb turns a
 * wanted frame into a picture by the colours it is tagged with, and Psnr scores such a picture
 * against another. IndexFirst walks the file's bytes itself, apart from FFmpeg.
 */
#include "MovieReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <fstream>
#include <memory>

namespace {

std::string Text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

QImage ToRgb(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    SwsContext* convert =
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                       AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                       nullptr);
    // The matrix must be the one the frame was encoded with: BT.709 decoded by another would shift
    // the colours and lower the Psnr of a good movie.
    const bool hd = frame->colorspace == AVCOL_SPC_BT709;
    const int* coefficients = sws_getCoefficients(hd ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
    // The source range follows the frame, while the RGB side is full range. Brightness 0 with
    // contrast and saturation at 1 << 16, which is 1.0 in 16.16 fixed point, leaves the picture
    // unadjusted.
    sws_setColorspaceDetails(convert, coefficients, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    std::uint8_t* out[4] = {image.bits(), nullptr, nullptr, nullptr};
    // QImage pads its rows to four bytes: at width 322 a row holds 966 bytes but takes 968.
    const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(convert, frame->data, frame->linesize, 0, frame->height, out, stride);
    sws_freeContext(convert);
    return image;
}

// Whether the MP4's "moov" box comes before its "mdat" box.
bool IndexFirst(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    for (std::uint64_t at = 0;;) {
        unsigned char head[8];
        in.seekg(std::streamoff(at));
        if (!in.read(reinterpret_cast<char*>(head), 8))
            return false;
        // A box begins with its big-endian size, header included, then a four-letter type. Bytes
        // 00 00 00 20 give 32, so the next box starts 32 bytes further on.
        const std::uint64_t size = std::uint64_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        const std::string type(reinterpret_cast<char*>(head + 4), 4);
        if (type == "moov")
            return true;
        if (type == "mdat" || size < 8)
            return false;
        at += size;
    }
}

} // namespace

MovieFacts ReadMovie(const std::string& path, const std::set<int>& wanted)
{
    MovieFacts facts;
    AVFormatContext* format = nullptr;
    if (const int code = avformat_open_input(&format, path.c_str(), nullptr, nullptr); code < 0) {
        facts.error = "cannot open " + path + ": " + Text(code);
        return facts;
    }
    // The guards hold the address of the pointer, as FFmpeg's closing calls take it. The codec's
    // guard is made later and so runs first, on the early returns too.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closeFormat(&format, avformat_close_input);
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr) {
        facts.error = path + " has no video stream";
        return facts;
    }
    const AVStream* stream = format->streams[index];
    facts.container = format->iformat->name;
    facts.codec = avcodec_get_name(stream->codecpar->codec_id);
    facts.width = stream->codecpar->width;
    facts.height = stream->codecpar->height;
    facts.frameRate = av_q2d(stream->avg_frame_rate);
    facts.colourSpace = av_color_space_name(stream->codecpar->color_space);
    facts.indexFirst = IndexFirst(path);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> freeCodec(&codec, avcodec_free_context);
    avcodec_parameters_to_context(codec, stream->codecpar);
    if (const int code = avcodec_open2(codec, decoder, nullptr); code < 0) {
        facts.error = "cannot open the decoder: " + Text(code);
        return facts;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto takeFrames = [&]() {
        // A negative code ends the loop both when the decoder wants more input and when it is
        // drained, so the lambda serves both callers. Frames are numbered from 0 as they come out.
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (facts.frames == 0)
                facts.pixelFormat = av_get_pix_fmt_name(AVPixelFormat(frame->format));
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                facts.lastTime = double(frame->best_effort_timestamp) * av_q2d(stream->time_base);
            if (wanted.count(facts.frames))
                facts.pictures[facts.frames] = ToRgb(frame);
            ++facts.frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
            takeFrames();
        av_packet_unref(packet);
    }
    // A null packet starts draining: frames the decoder still holds back come out now and are
    // counted.
    avcodec_send_packet(codec, nullptr);
    takeFrames();
    av_frame_free(&frame);
    av_packet_free(&packet);
    return facts;
}

double Psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const std::uint8_t* p = x.constScanLine(row);
        const std::uint8_t* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i) {
            const double d = double(p[i]) - double(q[i]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(x.width()) * x.height() * 3);
    // A mean squared error of 65.025 gives 10 * log10(1000) = 30 dB. Equal pictures would divide
    // by zero, so they score 99.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
