/*
 * Shows a pixmap unscaled; with auto-size on the widget takes the pixmap's size, while a null
 * pixmap keeps the old size and paints nothing.
 */
#include "Image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const QPixmap& newPicture)
{
    picture = newPicture;
    FitSize();
    update();
}

void TImage::setAutoSize(bool on)
{
    autoSize = on;
    FitSize();
}

void TImage::FitSize()
{
    if (autoSize && !picture.isNull())
        resize(picture.size());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
