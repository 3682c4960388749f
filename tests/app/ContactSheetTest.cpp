// The contact sheet's layout: cells in rows from the top left at the size
// asked for, each label under its own picture, title and headings outside
// the grid, an empty box where a picture is missing, and the same bytes for
// the same cells, also when drawn a cell at a time and encoded a band at a
// time; and the frames a run's sheet picks.
#include "ContactSheet.h"
#include "FastPng.h"
#include "SheetFrames.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

namespace {

QImage Solid(QColor colour, int width = 80, int height = 60)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The box the pixels of exactly `colour` fill; empty when there are none.
QRect BoxOf(const QImage& sheet, QColor colour)
{
    QRect box;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Pixels in `area` that differ from the sheet's ground (its top left corner).
int InkIn(const QImage& sheet, const QRect& area)
{
    const QColor ground = sheet.pixelColor(0, 0);
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += sheet.pixelColor(x, y) != ground ? 1 : 0;
    return ink;
}

const QColor Colours[] = {QColor(250, 0, 0), QColor(0, 250, 0), QColor(0, 0, 250), QColor(250, 250, 0),
                          QColor(0, 250, 250)};

class ContactSheetTest : public ::testing::Test {
protected:
    std::vector<edhost::SheetCell> FiveCells() const
    {
        std::vector<edhost::SheetCell> cells;
        for (int i = 0; i < 5; ++i)
            cells.push_back({Solid(Colours[i]), {"frame " + std::to_string(i * 10)}});
        return cells;
    }
};

TEST_F(ContactSheetTest, CellsGoInRowsFromTheTopLeftAtTheirWidth)
{
    edhost::SheetLayout layout;
    layout.cellWidth = 40; // the 80 × 60 pictures shown at 40 × 30
    const QImage sheet = edhost::ComposeContactSheet(FiveCells(), layout);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(edhost::SheetColumns(5, layout), 3);
    std::vector<QRect> boxes;
    for (const QColor& colour : Colours) {
        boxes.push_back(BoxOf(sheet, colour));
        EXPECT_EQ(boxes.back().size(), QSize(40, 30)) << colour.name().toStdString();
    }
    // 3 + 2: the first row left to right, then the second under the first.
    EXPECT_EQ(boxes[0].top(), boxes[1].top());
    EXPECT_EQ(boxes[1].top(), boxes[2].top());
    EXPECT_LT(boxes[0].right(), boxes[1].left());
    EXPECT_LT(boxes[1].right(), boxes[2].left());
    EXPECT_EQ(boxes[3].left(), boxes[0].left());
    EXPECT_EQ(boxes[4].left(), boxes[1].left());
    EXPECT_GT(boxes[3].top(), boxes[0].bottom());
    // The sheet ends a margin past the last column and row.
    EXPECT_GT(sheet.width(), boxes[2].right() + 1);
    EXPECT_GT(sheet.height(), boxes[4].bottom() + 1);
}

TEST_F(ContactSheetTest, EachLabelStandsUnderItsOwnPicture)
{
    edhost::SheetLayout layout;
    layout.cellWidth = 80;
    std::vector<edhost::SheetCell> cells = FiveCells();
    cells[1].label = {"frame 10", "second line"};
    const QImage sheet = edhost::ComposeContactSheet(cells, layout);
    const QRect first = BoxOf(sheet, Colours[0]);
    const QRect second = BoxOf(sheet, Colours[1]);
    const QRect below = BoxOf(sheet, Colours[3]);
    const int lineHeight = (below.top() - first.bottom()) / 3; // two lines and the gaps around them
    const auto strip = [&](const QRect& box, int line) {
        return sheet.copy(QRect(box.left(), box.bottom() + 1 + line * lineHeight, box.width(), lineHeight));
    };
    EXPECT_GT(InkIn(sheet, QRect(first.left(), first.bottom() + 1, first.width(), lineHeight)), 20);
    EXPECT_GT(InkIn(sheet, QRect(second.left(), second.bottom() + 1 + lineHeight, second.width(), lineHeight)), 20)
        << "the second line of a label";
    EXPECT_EQ(InkIn(sheet, QRect(first.left(), first.bottom() + 1 + 2 * lineHeight, first.width(), 2)), 0)
        << "a one-line label leaves its second line empty";
    EXPECT_NE(strip(first, 0), strip(second, 0)) << "'frame 0' and 'frame 10' must read differently";
    // Between the columns nothing but the ground.
    EXPECT_EQ(InkIn(sheet, QRect(first.right() + 2, first.top(), second.left() - first.right() - 3,
                                 first.height() + 2 * lineHeight)),
              0);
}

TEST_F(ContactSheetTest, TitleAndHeadingsStandOutsideTheGrid)
{
    edhost::SheetLayout plain;
    plain.cellWidth = 40;
    edhost::SheetLayout headed = plain;
    headed.columns = 2;
    headed.title = "RateKnob × PowerKnob";
    headed.columnHeadings = {"PowerKnob 0.05", "PowerKnob 0.1"};
    headed.rowHeadings = {"RateKnob 2", "RateKnob 4", "RateKnob 8"};
    const QImage bare = edhost::ComposeContactSheet(FiveCells(), plain);
    const QImage sheet = edhost::ComposeContactSheet(FiveCells(), headed);
    const QRect bareFirst = BoxOf(bare, Colours[0]);
    const QRect first = BoxOf(sheet, Colours[0]);
    const QRect right = BoxOf(sheet, Colours[1]);
    const QRect fifth = BoxOf(sheet, Colours[4]);
    EXPECT_GT(first.left(), bareFirst.left()) << "the row headings take a column of their own";
    EXPECT_GT(first.top(), bareFirst.top()) << "the title and the column headings take rows of their own";
    EXPECT_EQ(right.top(), first.top());
    EXPECT_EQ(fifth.left(), first.left()) << "two columns: the fifth cell starts the third row";
    EXPECT_GT(InkIn(sheet, QRect(0, 0, sheet.width(), first.top() - 20)), 50) << "the title";
    EXPECT_GT(InkIn(sheet, QRect(right.left(), first.top() - 18, right.width(), 16)), 20) << "a column heading";
    EXPECT_GT(InkIn(sheet, QRect(0, fifth.top(), first.left() - 1, fifth.height())), 20) << "the third row heading";
}

TEST_F(ContactSheetTest, AMissingPictureIsAnEmptyBoxAndTheSameCellsGiveTheSameSheet)
{
    std::vector<edhost::SheetCell> cells = FiveCells();
    cells[2].picture = QImage();
    cells[2].label = {"failed"};
    edhost::SheetLayout layout;
    layout.cellWidth = 40;
    const QImage sheet = edhost::ComposeContactSheet(cells, layout);
    EXPECT_TRUE(BoxOf(sheet, Colours[2]).isEmpty());
    const QRect first = BoxOf(sheet, Colours[0]);
    const QRect second = BoxOf(sheet, Colours[1]);
    const QRect third = second.translated(second.left() - first.left(), 0); // where the third cell stands
    const QColor grey = sheet.pixelColor(third.topLeft());
    EXPECT_NE(grey, sheet.pixelColor(0, 0));
    EXPECT_EQ(BoxOf(sheet.copy(third.adjusted(-6, -6, 6, 6)), grey), QRect(6, 6, 40, 30))
        << "an empty box of the cell's size in the cell's place";
    EXPECT_EQ(BoxOf(sheet, Colours[3]).left(), first.left()) << "the grid keeps its order";
    EXPECT_EQ(edhost::ComposeContactSheet(cells, layout), sheet);
    EXPECT_TRUE(edhost::ComposeContactSheet({}, layout).isNull());
}

// Cells as a wedge's variants end, out of order: each row of pixels is
// encoded once the canvas says it is final, and nothing drawn later may
// change it.
TEST_F(ContactSheetTest, ACanvasDrawnCellByCellIsTheComposedSheetAndItsPng)
{
    const std::vector<edhost::SheetCell> cells = FiveCells();
    edhost::SheetLayout layout;
    layout.columns = 2;
    layout.cellWidth = 40;
    layout.title = "wedge";
    layout.columnHeadings = {"left", "right"};
    layout.rowHeadings = {"one", "two", "three"};
    const QImage composed = edhost::ComposeContactSheet(cells, layout);
    QByteArray whole;
    ASSERT_TRUE(edhost::EncodeFastPng(composed, whole));

    edhost::SheetCanvas canvas(cells, layout);
    edhost::SheetCell failed{QImage(), {"frame 20", "failed"}};
    EXPECT_FALSE(canvas.Fits(2, failed)) << "a cell with a line more lays the sheet out otherwise";
    EXPECT_FALSE(canvas.Fits(2, {Solid(Colours[2], 80, 70), cells[2].label})) << "a picture of another shape";
    edhost::FastPngRows png(composed.width(), composed.height());
    std::vector<int> final;
    for (std::size_t i : {3u, 0u, 4u, 1u, 2u}) {
        ASSERT_TRUE(canvas.Fits(i, cells[i]));
        canvas.Draw(i, cells[i]);
        final.push_back(canvas.FinalRows());
        png.Add(canvas.Sheet(), final.back());
    }
    const int secondRow = BoxOf(composed, Colours[2]).top();
    EXPECT_EQ(final, (std::vector<int>{final[0], final[0], final[0], secondRow, composed.height()}));
    EXPECT_EQ(final[0], BoxOf(composed, Colours[0]).top()) << "the title and the headings are final from the start";
    EXPECT_EQ(canvas.Sheet(), composed);
    QByteArray banded;
    ASSERT_TRUE(png.Finish(banded));
    EXPECT_EQ(banded, whole);
}

TEST(SheetFrames, FramesAreSpreadOverTheRunFirstAndLastAmongThem)
{
    const struct {
        int total, count;
        std::vector<int> frames;
    } cases[] = {
        {120, 12, {0, 11, 22, 32, 43, 54, 65, 76, 87, 97, 108, 119}},
        {21, 5, {0, 5, 10, 15, 20}},
        {4, 12, {0, 1, 2, 3}}, // never more than the run has
        {120, 1, {60}},        // one frame: the middle one
        {1, 3, {0}},
        {2, 2, {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edhost::SpreadFrames(c.total, c.count), c.frames) << c.total << " frames, " << c.count;
}

} // namespace
