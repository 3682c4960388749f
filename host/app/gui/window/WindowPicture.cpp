/*
 * Grabs the main widget into an image and paints the visible owned windows over it in list order,
 * so a later one covers an earlier one where they overlap.
 */
#include "WindowPicture.h"

#include <QPainter>
#include <QWidget>

namespace edgui {

namespace {

// The strip lies above the window's rectangle, not inside it: a window at y 100 gets its strip on
// rows 80 to 99.
void PaintTitleStrip(QPainter& painter, const QRect& window, const QString& title)
{
    const QRect strip(window.left(), window.top() - kTitleStripHeight, window.width(), kTitleStripHeight);
    painter.fillRect(strip, QColor(58, 64, 78));
    painter.setPen(QColor(235, 235, 240));
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(strip.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.setPen(QColor(30, 32, 38));
    // drawRect reaches one pixel past the rectangle at the right and bottom, so moving just the
    // left and top edges out by one puts the line outside the window on all four sides.
    painter.drawRect(strip.united(window).adjusted(-1, -1, 0, 0));
}

} // namespace

QImage PictureOfWindows(QWidget* main, const QList<QWidget*>& owned)
{
    QImage picture = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    for (QWidget* window : owned) {
        if (!window->isVisible())
            continue;
        const QRect at(window->mapToGlobal(QPoint(0, 0)) - origin, window->size());
        painter.drawImage(at.topLeft(), window->grab().toImage());
        PaintTitleStrip(painter, at, window->windowTitle());
    }
    return picture;
}

} // namespace edgui
