// WindowPicture — one picture of the modeller window with the tool windows
// over it where they stand on screen, each with a plain title strip, as a
// person at the screen sees them (a bare X server draws no frames itself).
#pragma once

#include <QImage>
#include <QList>

class QWidget;

namespace edgui {

inline constexpr int kTitleStripHeight = 20;

QImage PictureOfWindows(QWidget* main, const QList<QWidget*>& owned);

} // namespace edgui
