// FastPng — a picture encoded as PNG by libpng with every row left
// unfiltered and zlib at level 3. Qt's writer tries all five row filters on
// every row, which takes most of its time; on a contact sheet (flat ground,
// a few rendered cells) no filter at a middling level gives a file about
// as small in a fifth of the time. The same picture gives the same bytes.
#pragma once

#include <QByteArray>
#include <QImage>

namespace edhost {

// False when libpng gave up (memory); `png` is then empty.
bool EncodeFastPng(const QImage& picture, QByteArray& png);

} // namespace edhost
