/*
 * Builds the main window and paints the small material preview inside it. Each paint asks the host
 * for the active material's colour, so no copy of it is kept here. The preview is painted back to
 * front: caption strip, checks, then the ball, whose alpha lets the checks show through.
 */
#include "MainView.h"

#include "TsxHost.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace edhost {

namespace {

QColor ActiveColour()
{
    const TColorRGBA c = tsxhost::ColorOf(tsxhost::ActiveMaterial());
    return QColor(c.red, c.green, c.blue, c.alpha);
}

QColor Scaled(const QColor& c, double factor, int alpha)
{
    // Truncates, then clamps: a channel of 200 at factor 0.35 becomes 70. The alpha is passed
    // separately, so darkening does not change the translucency.
    const auto channel = [factor](int v) { return std::clamp(int(v * factor), 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()), alpha);
}

// Light and dark squares behind the ball, so that a translucent material
// shows as such.
void PaintChecks(QPainter& painter, const QRect& area)
{
    constexpr int square = 8;
    // right() and bottom() are the last pixels inside a QRect, hence <=.
    for (int y = area.top(); y <= area.bottom(); y += square)
        for (int x = area.left(); x <= area.right(); x += square) {
            // Counted from the area's own corner, so the pattern starts with a light square
            // wherever the area lies.
            const bool light = ((x - area.left()) / square + (y - area.top()) / square) % 2 == 0;
            // Cut to the area: the preview's 76 rows below the caption hold nine full squares and
            // a half one.
            painter.fillRect(QRect(x, y, square, square).intersected(area),
                             light ? QColor(92, 92, 96) : QColor(64, 64, 68));
        }
}

void PaintBall(QPainter& painter, const QRect& area, const QColor& colour)
{
    const QPointF centre = QRectF(area).center();
    // The factor leaves a margin around the ball: the preview passes an area of 76 × 74, which
    // gives a radius of 33.3.
    const qreal radius = std::min(area.width(), area.height()) * 0.45;
    // Lit from the upper left: a highlight off centre, the colour itself in
    // the body and a darker rim where the surface turns away.
    QRadialGradient shade(centre, radius, centre + QPointF(-radius * 0.4, -radius * 0.45));
    shade.setColorAt(0.0, Scaled(colour, 1.0, colour.alpha()).lighter(170));
    shade.setColorAt(0.45, colour);
    shade.setColorAt(1.0, Scaled(colour, 0.35, colour.alpha()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

MaterialPreview::MaterialPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MaterialPreview"));
    setFixedSize(Width, Height);
}

void MaterialPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect caption(0, 0, Width, CaptionHeight);
    painter.fillRect(caption, QColor(48, 48, 52));
    QFont font(QStringLiteral("Arial"));
    // Set in pixels, so the text fits the 14-pixel strip whatever the screen's resolution.
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(220, 220, 220));
    painter.drawText(caption, Qt::AlignCenter, QStringLiteral("Material"));
    const QRect ball(0, CaptionHeight, Width, Height - CaptionHeight);
    PaintChecks(painter, ball);
    PaintBall(painter, ball.adjusted(2, 0, -2, -2), ActiveColour());
}

MainView::MainView(QWidget* parent) : QWidget(parent), preview_(new MaterialPreview(this))
{
    setObjectName(QStringLiteral("MainView"));
    setWindowTitle(QStringLiteral("Emberdrift host"));
    resize(640, 480);
    // Placed by hand, not by a layout, so it keeps this corner when the window is resized. As a
    // child widget it is deleted with the window.
    preview_->move(8, 8);
}

} // namespace edhost
