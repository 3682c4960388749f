/*
 * Encodes an image as an 8-bit RGB PNG through libpng, either in one go or in bands handed over
 * from the top down. The outer class counts the rows taken so far, while its writer holds the
 * libpng structs, the bytes produced and a failed flag that turns each later step into a no-op.
 * Begin, Rows and End have to run in that order, which the constructor, Add and Finish see to.
 */
#include "FastPng.h"

#include <png.h>

namespace edhost {

namespace {

constexpr int ZlibLevel = 3;

void Append(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

void NoFlush(png_structp) {}

} // namespace

// libpng reports a failure by a jump back to the setjmp of the call under
// way, so those frames hold nothing that needs destroying.
struct FastPngRows::Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArray out;
    bool failed = false;

    ~Writer() { png_destroy_write_struct(&png, &info); }

    void Begin(int width, int height)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info = png == nullptr ? nullptr : png_create_info_struct(png);
        // When png is null, info is null too, so the first test keeps png_jmpbuf from being used
        // on a null struct.
        if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
            failed = true;
            return;
        }
        png_set_write_fn(png, &out, Append, NoFlush);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, ZlibLevel);
        png_write_info(png, info);
    }

    // `rgb`: rows of RGB888.
    void Rows(const QImage& rgb)
    {
        // A new jump target is set in each method, because jumping to the one set in Begin after
        // Begin has returned is undefined.
        if (failed || setjmp(png_jmpbuf(png)) != 0) {
            failed = true;
            return;
        }
        for (int y = 0; y < rgb.height(); ++y)
            png_write_row(png, rgb.constScanLine(y));
    }

    void End()
    {
        if (failed || setjmp(png_jmpbuf(png)) != 0) {
            failed = true;
            return;
        }
        png_write_end(png, info);
    }
};

FastPngRows::FastPngRows(int width, int height) : writer_(std::make_unique<Writer>()), height_(height)
{
    writer_->Begin(width, height);
}

FastPngRows::~FastPngRows() = default;

void FastPngRows::Add(const QImage& picture, int to)
{
    // Calling again with the same or a smaller `to` adds nothing.
    if (to <= done_)
        return;
    const bool whole = done_ == 0 && to == picture.height();
    // With done_ at 100 and `to` at 250, this copies the 150 rows from row 100 on; a whole picture
    // given at once skips that copy.
    const QImage band =
        (whole ? picture : picture.copy(0, done_, picture.width(), to - done_)).convertToFormat(QImage::Format_RGB888);
    if (band.isNull())
        writer_->failed = true;
    else
        writer_->Rows(band);
    done_ = to;
}

bool FastPngRows::Finish(QByteArray& png)
{
    png.clear();
    if (done_ != height_)
        writer_->failed = true;
    writer_->End();
    if (writer_->failed)
        return false;
    png = std::move(writer_->out);
    return true;
}

bool EncodeFastPng(const QImage& picture, QByteArray& png)
{
    png.clear();
    if (picture.isNull())
        return false;
    FastPngRows rows(picture.width(), picture.height());
    rows.Add(picture, picture.height());
    return rows.Finish(png);
}

} // namespace edhost
