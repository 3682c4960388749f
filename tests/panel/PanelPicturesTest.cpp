/*
 * Checks the panel's drawn pictures by size, format and a few sampled pixels, not against stored
 * images. One table of knob sizes feeds both the knob face test and the last test, which dresses
 * real knobs in those faces, grabs them, and lays them out with the other pictures on one enlarged
 * sheet. PictureSheet keeps a painter open on its image from construction until Save, so Save has
 * to be the last call made on it. The sheet is then read back from disk to prove that it was
 * written whole.
 */
#include "Image.h"
#include "Knob.h"
#include "KnobTestSupport.h"
#include "PanelPictures.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The order gives the columns of the sheet: 32 goes to column 0 and 16 to column 4. A sixth size
// would also need PictureSheet::Columns raised.
constexpr int KnobFaceSizes[] = {32, 26, 40, 22, 16};

// A pixel counts from alpha 129 up, so the faint half of a smoothed edge is left out; each
// comparison adds 0 or 1.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(PanelPictures, KnobFacesAreOpaqueWithTheDotsRingOnTheKnob)
{
    // Passed in explicitly, so the corner can be compared with an exact colour.
    const QColor background(212, 208, 200);
    for (int size : KnobFaceSizes) {
        const QImage face = KnobFacePicture(size, background);
        const KnobFaceLayout layout = KnobFaceLayoutFor(size);
        EXPECT_EQ(face.size(), QSize(size, size));
        EXPECT_EQ(face.format(), QImage::Format_RGB888);
        EXPECT_EQ(face.pixelColor(0, 0), background) << size;
        // Where the dot of an empty range sits, and just beyond its reach.
        EXPECT_NE(face.pixelColor(layout.centerX - layout.radius, layout.centerY), background) << size;
        // The two spare pixels keep clear of a softened dot edge. At size 32 this is 17 - 10 - 3 -
        // 2 = 2, inside the picture; a small face may give a negative column, which must not be
        // read.
        const int outside = layout.centerX - layout.radius - layout.dotSize - 2;
        if (outside >= 0) {
            EXPECT_EQ(face.pixelColor(outside, layout.centerY), background) << size;
        }
    }
}

TEST(PanelPictures, FaceLayoutsMatchThePanelKnobs)
{
    const struct {
        int size, centerX, centerY, radius, dotSize;
    } cases[] = {{32, 17, 15, 10, 3}, {26, 13, 13, 7, 2}, {22, 11, 11, 6, 2}};
    for (const auto& c : cases) {
        const KnobFaceLayout layout = KnobFaceLayoutFor(c.size);
        EXPECT_EQ(layout.centerX, c.centerX);
        EXPECT_EQ(layout.centerY, c.centerY);
        EXPECT_EQ(layout.radius, c.radius);
        EXPECT_EQ(layout.dotSize, c.dotSize);
    }
}

TEST(PanelPictures, FocusPicturesNarrowFromSphereToLine)
{
    // One more than the 1024 pixels of a picture, so the first passes at any coverage; from then
    // on each picture must have strictly fewer opaque pixels than the one before.
    int previous = 32 * 32 + 1;
    for (int index = 0; index < FocusPictureCount; ++index) {
        const QImage picture = FocusPicture(index);
        EXPECT_EQ(picture.size(), QSize(32, 32));
        EXPECT_TRUE(picture.hasAlphaChannel());
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << index;
        const int opaque = OpaquePixels(picture);
        EXPECT_GT(opaque, 0) << index;
        EXPECT_LT(opaque, previous) << index;
        previous = opaque;
    }
}

TEST(PanelPictures, ToolButtonPictureIsGreyUntilHighlighted)
{
    const QImage normal = ToolButtonPicture(false);
    const QImage highlighted = ToolButtonPicture(true);
    // These two must stop the test, because the loops below read pixels up to 20, 20.
    ASSERT_EQ(normal.size(), QSize(21, 21));
    ASSERT_EQ(highlighted.size(), QSize(21, 21));
    bool coloured = false;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const QColor n = normal.pixelColor(x, y);
            EXPECT_TRUE(n.red() == n.green() && n.green() == n.blue()) << x << "," << y;
            const QColor h = highlighted.pixelColor(x, y);
            // One clearly warm pixel anywhere is enough, with red more than 80 above blue; the
            // rest of the highlighted picture may stay grey.
            coloured = coloured || h.red() > h.blue() + 80;
        }
    }
    EXPECT_TRUE(coloured);
    EXPECT_GT(OpaquePixels(normal), 0);
}

TEST(PanelPictures, ColourStripsRunFromNoneToAll)
{
    const struct {
        ColorChannel channel;
        QColor full;
    } cases[] = {{ColorChannel::Red, QColor(255, 0, 0)},
                 {ColorChannel::Green, QColor(0, 255, 0)},
                 {ColorChannel::Blue, QColor(0, 0, 255)},
                 {ColorChannel::Alpha, QColor(255, 255, 255)}};
    for (const auto& c : cases) {
        const QImage strip = ColorStripPicture(c.channel);
        EXPECT_EQ(strip.size(), QSize(90, 8));
        // The last of the 90 columns must reach the full colour exactly, with no step left over.
        EXPECT_EQ(strip.pixelColor(89, 4), c.full);
        const QColor start = strip.pixelColor(0, 4);
        // The left end only has to be dark: the three channels together stay below 480, an average
        // under 160, so a strip need not begin at black.
        EXPECT_LT(start.red() + start.green() + start.blue(), 3 * 160);
    }
}

TEST(PanelPictures, GlyphsAreSmallTransparentPictures)
{
    // The braced list keeps both temporary pictures alive for the whole loop.
    for (const QImage& glyph : {GetGlyphPicture(), SetGlyphPicture()}) {
        EXPECT_EQ(glyph.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(glyph.pixel(15, 0)), 0);
        EXPECT_GT(OpaquePixels(glyph), 40);
    }
}

// Draws every picture, and real knobs at their two ends and half-way, into
// one sheet, enlarged, for a person to look at. The path comes from
// EMBERDRIFT_PICTURE_SHEET, else the temporary folder.
class PictureSheet {
public:
    static constexpr int Scale = 4;
    // The largest face, 40 pixels, becomes 160 on the sheet; with the margin of 8 it ends at 168,
    // inside a cell of 176.
    static constexpr int Cell = 44 * Scale;

    static constexpr int Columns = 5;
    // Three rows of knobs by position, one of focus pictures, one of buttons and glyphs, and two
    // of colour strips.
    static constexpr int Rows = 7;

    PictureSheet() : sheet(Columns * Cell, Rows * Cell, QImage::Format_RGB32), painter(&sheet)
    {
        sheet.fill(ButtonFaceColor());
    }

    // The margin of 8 is in sheet pixels and is not enlarged.
    void Put(int column, int row, const QImage& picture, const QColor& under = QColor())
    {
        PutAt(QPoint(column * Cell + 8, row * Cell + 8), picture, under);
    }

    // Takes sheet pixels instead of a cell, for pictures wider than one: a strip of 90 pixels is
    // drawn 360 wide. An invalid `under`, the default, leaves the sheet's own colour behind
    // transparent parts.
    void PutAt(QPoint at, const QImage& picture, const QColor& under = QColor())
    {
        const QRect target(at, picture.size() * Scale);
        if (under.isValid())
            painter.fillRect(target, under);
        painter.drawImage(target, picture);
    }

    // Ending the painter first finishes the drawing and releases the image; nothing can be put on
    // the sheet afterwards.
    bool Save(const QString& path)
    {
        painter.end();
        return sheet.save(path);
    }

private:
    // Must stay declared before the painter, which is constructed on it and has to be destroyed
    // first.
    QImage sheet;
    QPainter painter;
};

// Returns a copy of what the knob shows, so the knob itself can go at the end of the call and
// leave the parent free for the next one.
QImage KnobAt(QWidget* parent, TImage* image, int size, int32_t position)
{
    TKnob knob(parent);
    const KnobFaceLayout layout = KnobFaceLayoutFor(size);
    knob.setImage(image);
    knob.setCenterX(layout.centerX);
    knob.setCenterY(layout.centerY);
    knob.setRadius(layout.radius);
    knob.setDotSize(layout.dotSize);
    // Set before the position, so that 50 and 100 lie inside the range when they arrive.
    knob.setMax(100);
    knob.setPosition(position);
    knob.show();
    return knob.Face()->grab().toImage();
}

TEST(PanelPictures, SheetOfAllPictures)
{
    ShownWindow window;
    PictureSheet sheet;
    int column = 0;
    for (int size : KnobFaceSizes) {
        // Lives for one size only and outlasts the three knobs that are given its address.
        TImage image(window.get());
        image.setAutoSize(true);
        image.setPicture(QPixmap::fromImage(KnobFacePicture(size)));
        int row = 0;
        for (int32_t position : {0, 50, 100})
            sheet.Put(column, row++, KnobAt(window.get(), &image, size, position));
        ++column;
    }
    // The silver underneath makes the transparent parts visible. The index is the column, so the
    // row has room for five pictures.
    for (int index = 0; index < FocusPictureCount; ++index)
        sheet.Put(index, 3, FocusPicture(index), QColor(192, 192, 192));
    sheet.Put(0, 4, ToolButtonPicture(false));
    sheet.Put(1, 4, ToolButtonPicture(true));
    sheet.Put(2, 4, GetGlyphPicture());
    sheet.Put(3, 4, SetGlyphPicture());
    const ColorChannel channels[] = {ColorChannel::Red, ColorChannel::Green, ColorChannel::Blue, ColorChannel::Alpha};
    for (int i = 0; i < 4; ++i)
        sheet.PutAt(QPoint(8 + i % 2 * 2 * PictureSheet::Cell, (5 + i / 2) * PictureSheet::Cell + 8),
                    ColorStripPicture(channels[i]));
    const char* wanted = std::getenv("EMBERDRIFT_PICTURE_SHEET");
    const QString path = wanted ? QString::fromLocal8Bit(wanted) : QDir::temp().filePath("emberdrift-pictures.png");
    ASSERT_TRUE(sheet.Save(path)) << path.toStdString();
    // Reading the file back checks what reached the disk: 5 x 176 by 7 x 176, or 880 by 1232
    // pixels.
    EXPECT_EQ(QImage(path).size(), QSize(PictureSheet::Columns * PictureSheet::Cell, PictureSheet::Rows * PictureSheet::Cell));
}

} // namespace
