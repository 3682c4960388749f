/*
 * Runs the owner's handler on each paint event and then copies the kept canvas to the widget.
 */
#include "PaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

QImage& TPaintBox::Canvas()
{
    // The canvas catches up with the widget's size only here: old content stays at the top left,
    // new area is transparent, and shrinking cuts off the rest.
    if (canvas.size() != size()) {
        QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
        resized.fill(Qt::transparent);
        QPainter painter(&resized);
        painter.drawImage(0, 0, canvas);
        painter.end();
        canvas = resized;
    }
    return canvas;
}

void TPaintBox::CanvasChanged()
{
    // Inside the paint cycle the canvas is shown right after the handler.
    if (!painting)
        update();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    painting = true;
    if (OnPaint)
        OnPaint(this);
    painting = false;
    QPainter painter(this);
    painter.drawImage(0, 0, Canvas());
}
