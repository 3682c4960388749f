/*
 * Paints small pictures with QPainter, each into a fresh image that is returned by value. The
 * public functions fix size and layout and leave the parts to the helpers above them, which draw
 * on a painter already prepared by StartPainter and may leave their own pen and brush set. Order
 * matters throughout, since later shapes cover earlier ones. Knob faces and colour strips are
 * turned into opaque RGB at the end, while the other pictures keep their transparency.
 */
#include "PanelPictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

const QColor Gold(230, 180, 40);
const QColor DeepGold(150, 95, 10);
const QColor Ember(255, 140, 30);

QImage TransparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be filled before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

void StartPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes are filled without an outline until a helper sets a pen. A pen set later stays in
    // force, so code that wants none afterwards must switch it off again.
    painter.setPen(Qt::NoPen);
}

void DrawCircle(QPainter& painter, QPointF center, qreal radius)
{
    painter.drawEllipse(center, radius, radius);
}

// ---- knob faces ------------------------------------------------------------

void DrawKnobBody(QPainter& painter, QPointF center, qreal bodyRadius)
{
    // The translucent shadow goes first, slightly down and to the right, so that only its edge
    // shows from under the body.
    painter.setBrush(QColor(0, 0, 0, 70));
    DrawCircle(painter, center + QPointF(0.8, 1.2), bodyRadius);

    // The gradient's focal point is moved up and to the left, which puts the highlight there, as
    // if lit from that corner.
    QRadialGradient shade(center, bodyRadius * 1.25, center - QPointF(bodyRadius, bodyRadius) * 0.45);
    shade.setColorAt(0.0, QColor(250, 250, 250));
    shade.setColorAt(0.6, QColor(185, 185, 185));
    shade.setColorAt(1.0, QColor(115, 115, 115));
    painter.setBrush(shade);
    painter.setPen(QPen(QColor(80, 80, 80), 1.0));
    // The pen is one pixel wide and straddles the outline; half a pixel less radius keeps its
    // outer edge at `bodyRadius`.
    DrawCircle(painter, center, bodyRadius - 0.5);
}

// A slightly sunken cap inside the ring on which the dot travels.
void DrawKnobCap(QPainter& painter, QPointF center, qreal capRadius)
{
    // Faces too small for a visible cap get none. The radius may even be negative here: size 5
    // gives 1 - 1 - 0.5 = -0.5.
    if (capRadius < 1.5)
        return;
    // Dark at the upper left and light at the lower right, the reverse of the body's shading,
    // which makes the cap look pressed in.
    QLinearGradient sunk(center - QPointF(capRadius, capRadius), center + QPointF(capRadius, capRadius));
    sunk.setColorAt(0.0, QColor(165, 165, 165));
    sunk.setColorAt(1.0, QColor(235, 235, 235));
    painter.setBrush(sunk);
    painter.setPen(QPen(QColor(140, 140, 140), 0.8));
    DrawCircle(painter, center, capRadius);
}

// ---- focus pictures --------------------------------------------------------

QBrush EmberBrush(QPointF center, qreal radius)
{
    QRadialGradient glow(center, radius, center - QPointF(radius, radius) * 0.35);
    glow.setColorAt(0.0, QColor(255, 245, 170));
    glow.setColorAt(0.45, Ember);
    glow.setColorAt(1.0, QColor(150, 30, 10));
    return glow;
}

QPainterPath FullSphere()
{
    QPainterPath path;
    path.addEllipse(QPointF(16, 16), 13, 13);
    return path;
}

// The sphere less a cone pointing down from its centre.
QPainterPath LargePartOfSphere()
{
    QPainterPath path;
    const QPointF center(16, 16);
    path.moveTo(center);
    // Qt counts arc angles in degrees counter-clockwise from three o'clock. The arc runs from -60
    // through 300 degrees to 240, leaving a 60-degree gap centred on straight down. Starting the
    // path at the centre gives the gap its two straight sides.
    path.arcTo(QRectF(3, 3, 26, 26), -60, 300);
    path.closeSubpath();
    return path;
}

QPainterPath Dome()
{
    QPainterPath path;
    path.moveTo(3, 24);
    // The negative sweep goes clockwise from the left end over the top to the right end. The full
    // circle would be centred on (16, 24), so the flat base lies at y = 24.
    path.arcTo(QRectF(3, 11, 26, 26), 180, -180);
    path.closeSubpath();
    return path;
}

QPainterPath Cone()
{
    QPainterPath path;
    // Starts at the tip at the bottom, goes up the left side and over the rounded wide end to
    // (23.5, 7); closing the path draws the right side.
    path.moveTo(16, 29);
    path.lineTo(8.5, 7);
    path.arcTo(QRectF(8.5, 3, 15, 8), 180, -180);
    path.closeSubpath();
    return path;
}

QPainterPath ThinLine()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(15, 3, 2, 26.5), 1, 1);
    return path;
}

QPainterPath FocusShape(int index)
{
    switch (index) {
    case 0:
        return FullSphere();
    case 1:
        return LargePartOfSphere();
    case 2:
        return Dome();
    case 3:
        return Cone();
    default:
        return ThinLine();
    }
}

// Where the particles leave the emitter in each picture.
QPointF FocusOrigin(int index)
{
    // Both spheres emit from their centre, the dome from the middle of its base, and the cone and
    // the line from their lower end. These points repeat coordinates of the shapes above and must
    // move with them.
    switch (index) {
    case 0:
    case 1:
        return QPointF(16, 16);
    case 2:
        return QPointF(16, 24);
    default:
        return QPointF(16, 29);
    }
}

// ---- tool-button pictures --------------------------------------------------

void DrawSparks(QPainter& painter)
{
    const QPointF center(10.5, 10.5);
    painter.setPen(QPen(QColor(200, 60, 10), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int ray = 0; ray < 8; ++ray) {
        // Eight rays 45 degrees apart, turned by 22.5 degrees so that none is exactly horizontal
        // or vertical. They start at 5.5, clear of the ball of radius 4.5.
        const qreal angle = ray * M_PI / 4 + M_PI / 8;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(center + direction * 5.5, center + direction * 9.0);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(EmberBrush(center, 5));
    DrawCircle(painter, center, 4.5);
    painter.setBrush(QColor(255, 220, 60));
    const QPointF sparks[] = {{3, 4}, {17.5, 3.5}, {18, 16}, {4, 17.5}};
    for (const QPointF& spark : sparks)
        DrawCircle(painter, spark, 1.3);
}

void Desaturate(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray is a weighted mean, so it cannot exceed the largest channel, nor therefore the
            // alpha. A half-transparent red stored as (128, 0, 0) with alpha 128 becomes grey 44
            // with the same alpha.
            const int grey = qGray(line[x]);
            const int alpha = qAlpha(line[x]);
            // Premultiplied: a grey of the premultiplied channels stays valid.
            line[x] = qRgba(grey, grey, grey, alpha);
        }
    }
}

// ---- colour strips ---------------------------------------------------------

QColor ChannelColor(ColorChannel channel, int level)
{
    switch (channel) {
    case ColorChannel::Red:
        return QColor(level, 0, 0);
    case ColorChannel::Green:
        return QColor(0, level, 0);
    case ColorChannel::Blue:
        return QColor(0, 0, level);
    case ColorChannel::Alpha:
        break;
    }
    // Alpha leaves the switch and arrives here: white whose opacity is the level, while the other
    // channels give opaque colours from black upwards.
    return QColor(255, 255, 255, level);
}

void DrawCheckerboard(QPainter& painter, int width, int height)
{
    constexpr int cell = 4;
    // Both coordinates are multiples of the cell size, so the parity of their sum alternates: (0,
    // 0) is light, (4, 0) dark, (4, 4) light. Cells reaching past the right edge are clipped by
    // the painter.
    for (int y = 0; y < height; y += cell)
        for (int x = 0; x < width; x += cell)
            painter.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(80, 80, 80) : QColor(150, 150, 150));
}

// ---- glyphs ----------------------------------------------------------------

void DrawGoldenBall(QPainter& painter, QPointF center, qreal radius)
{
    QRadialGradient shine(center, radius, center - QPointF(radius, radius) * 0.4);
    shine.setColorAt(0.0, QColor(255, 250, 200));
    shine.setColorAt(0.5, Gold);
    shine.setColorAt(1.0, DeepGold);
    painter.setBrush(shine);
    painter.setPen(Qt::NoPen);
    DrawCircle(painter, center, radius);
}

} // namespace

QColor ButtonFaceColor()
{
    // The palette is asked for only when a GUI application object exists; with none, or a plain
    // core application, the fixed grey is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Window);
    return QColor(240, 240, 240);
}

KnobFaceLayout KnobFaceLayoutFor(int size)
{
    switch (size) {
    case 40:
        return {21, 19, 13, 4};
    case 32:
        return {17, 15, 10, 3};
    case 26:
        return {13, 13, 7, 2};
    case 22:
        return {11, 11, 6, 2};
    case 16:
        return {8, 8, 4, 2};
    default:
        // Other sizes are laid out in proportion: 20 gives centre 10, radius 6 and dot 2. The
        // lower limit of 1 keeps radius and dot from vanishing on tiny faces.
        return {size / 2, size / 2, std::max(1, size * 3 / 10), std::max(1, size / 10)};
    }
}

QImage KnobFacePicture(int size, const QColor& background)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    const KnobFaceLayout layout = KnobFaceLayoutFor(size);
    // The dot's rectangle is centred on (CenterX, CenterY) in continuous
    // coordinates, so the knob is too.
    const QPointF center(layout.centerX, layout.centerY);
    QPainter painter(&image);
    StartPainter(painter);
    // Body and cap are derived from the dot's track so that the dot runs between their edges. For
    // size 32 the track has radius 10 and the dot size 3, giving a body of 14 and a cap of 6.5.
    DrawKnobBody(painter, center, layout.radius + layout.dotSize + 1);
    DrawKnobCap(painter, center, layout.radius - layout.dotSize - 0.5);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage FocusPicture(int index)
{
    index = std::clamp(index, 0, FocusPictureCount - 1);
    QImage image = TransparentImage(32, 32);
    QPainter painter(&image);
    StartPainter(painter);
    const QPainterPath shape = FocusShape(index);
    const QRectF bounds = shape.boundingRect();
    // The glow reaches 3 units past half the longer side, 16 for the full sphere, so the shape's
    // edge does not get the darkest colour.
    painter.setBrush(EmberBrush(bounds.center(), std::max(bounds.width(), bounds.height()) / 2 + 3));
    // The line shape is only 2 units wide; a full-width outline would cover half of its fill.
    painter.setPen(QPen(QColor(120, 30, 5), index == FocusPictureCount - 1 ? 0.5 : 1.0));
    painter.drawPath(shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 230));
    DrawCircle(painter, FocusOrigin(index), 1.6);
    return image;
}

QImage ToolButtonPicture(bool highlighted)
{
    QImage image = TransparentImage(21, 21);
    QPainter painter(&image);
    StartPainter(painter);
    DrawSparks(painter);
    // Painting has to be finished before Desaturate writes to the pixels directly.
    painter.end();
    if (!highlighted)
        Desaturate(image);
    return image;
}

QImage ColorStripPicture(ColorChannel channel)
{
    constexpr int width = 90;
    constexpr int height = 8;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (channel == ColorChannel::Alpha)
        DrawCheckerboard(painter, width, height);
    // The ramp ends at the last column, 89. The middle of the strip is at about level 127, and for
    // alpha the board fades into white towards the right.
    QLinearGradient ramp(0, 0, width - 1, 0);
    ramp.setColorAt(0.0, ChannelColor(channel, 0));
    ramp.setColorAt(1.0, ChannelColor(channel, 255));
    painter.fillRect(0, 0, width, height, ramp);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage GetGlyphPicture()
{
    QImage image = TransparentImage(16, 16);
    QPainter painter(&image);
    StartPainter(painter);
    DrawGoldenBall(painter, QPointF(6.5, 9.5), 5.5);
    painter.setPen(QPen(QColor(60, 60, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just inside the lens's rim and is drawn first, so the rim covers the
    // joint. The lens is translucent and lets the ball show through.
    painter.drawLine(QPointF(11.5, 11.5), QPointF(15, 15));
    painter.setPen(QPen(QColor(40, 40, 40), 1.2));
    painter.setBrush(QColor(200, 230, 255, 110));
    DrawCircle(painter, QPointF(9, 9), 3.6);
    return image;
}

QImage SetGlyphPicture()
{
    QImage image = TransparentImage(16, 16);
    QPainter painter(&image);
    StartPainter(painter);
    // The ball sits 3 pixels further right than in the Get glyph, which leaves room for the arrow
    // with its tip at the upper left.
    DrawGoldenBall(painter, QPointF(9.5, 9.5), 5.5);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 10);
    arrow.lineTo(3.5, 7.5);
    arrow.lineTo(5.5, 11.5);
    arrow.lineTo(7, 10.8);
    arrow.lineTo(5, 6.8);
    arrow.lineTo(8.5, 6.8);
    arrow.closeSubpath();
    painter.setBrush(QColor(30, 90, 220));
    painter.setPen(QPen(QColor(10, 30, 100), 0.8));
    painter.drawPath(arrow);
    return image;
}
