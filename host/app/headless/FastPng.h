// FastPng — a picture encoded as PNG by libpng with every row left
// unfiltered and zlib at level 3. Qt's writer tries all five row filters on
// every row, which takes most of its time; on a contact sheet (flat ground,
// a few rendered cells) no filter at a middling level gives a file about
// as small in a fifth of the time. The same picture gives the same bytes.
//
// FastPngRows encodes the same way a band of rows at a time, for a picture
// whose top is final while its bottom is still being drawn (a wedge's
// sheet as its variants end): its bytes are those of the whole picture.
#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace edhost {

// False when libpng gave up (memory); `png` is then empty.
bool EncodeFastPng(const QImage& picture, QByteArray& png);

class FastPngRows {
public:
    FastPngRows(int width, int height);
    ~FastPngRows();
    FastPngRows(const FastPngRows&) = delete;
    FastPngRows& operator=(const FastPngRows&) = delete;

    // Rows Done() up to `to` of `picture` (as wide as the PNG, as high or
    // higher than `to`).
    void Add(const QImage& picture, int to);
    int Done() const { return done_; }
    // Once every row is added: the PNG. False when libpng gave up.
    bool Finish(QByteArray& png);

private:
    struct Writer;
    std::unique_ptr<Writer> writer_;
    int height_;
    int done_ = 0;
};

} // namespace edhost
