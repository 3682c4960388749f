/*
 * Paints a two-pixel line, grey above white, across the top or bottom of the widget; mouse events
 * pass through to whatever lies beneath.
 */
#include "Bevel.h"

#include <QPainter>

TBevel::TBevel(TBevelShape lineShape, QWidget* parent) : QWidget(parent), shape(lineShape)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int y = shape == TBevelShape::TopLine ? 0 : height() - 2;
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, y, width() - 1, y);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, y + 1, width() - 1, y + 1);
}
