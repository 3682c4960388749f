/*
 * Lays cells out in a grid and paints them onto one image, all at once or one by one. LayOut works
 * out the measures first, and the painting code then asks the Grid for positions. The SheetCanvas
 * constructor paints the ground, title and headings; each Draw adds one cell and moves the mark
 * that FinalRows reads. ComposeContactSheet uses the same canvas with the cells as their own
 * expectation, which is why both ways give the same pixels.
 */
#include "ContactSheet.h"

#include "PictureFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace edhost {

namespace {

constexpr int Margin = 16;
constexpr int Gap = 12;
constexpr int LabelGap = 4;
constexpr int TextPixels = 14;
constexpr int TitlePixels = 18;
constexpr int FallbackCellWidth = 320;

const QColor Ground(28, 31, 36);
const QColor Ink(215, 218, 224);
const QColor EmptyCell(58, 62, 70);
const QColor FaintInk(140, 146, 156);

QFont SheetFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Where everything goes, worked out once from the cells and the layout.
struct SheetCanvas::Grid {
    int columns = 1;
    int rows = 1;
    QSize cell;         // a picture's box
    int labelLines = 0; // the most lines any label has
    int lineHeight = 0;
    int titleHeight = 0;
    int headingHeight = 0; // the row of column headings
    int headingWidth = 0;  // the column of row headings

    // The height of a row without the gap below it. A box 240 high with two label lines of 17
    // gives 240 + 4 + 34 = 278; with no labels the label gap goes too.
    int CellHeight() const { return cell.height() + (labelLines > 0 ? LabelGap + labelLines * lineHeight : 0); }
    // Cells run row by row: in 3 columns, index 5 is column 2 of row 1. With boxes 320 wide and no
    // row headings its x is 16 + 2 * 332 = 680.
    QPoint CellAt(int index) const
    {
        const int column = index % columns, row = index / columns;
        return {Margin + headingWidth + column * (cell.width() + Gap),
                Margin + titleHeight + headingHeight + row * (CellHeight() + Gap)};
    }
    // There is one gap fewer than there are columns or rows: 3 columns of 320 make 32 + 960 + 24 =
    // 1016 pixels.
    QSize Sheet() const
    {
        return {2 * Margin + headingWidth + columns * cell.width() + (columns - 1) * Gap,
                2 * Margin + titleHeight + headingHeight + rows * CellHeight() + (rows - 1) * Gap};
    }
};

namespace {

using Grid = SheetCanvas::Grid;

// The first cell that has a picture sets the shape for the whole sheet: 1920 x 1080 at a cell
// width of 320 gives 320 x 180. With no picture at all the box is 4:3, 320 x 240 by default. The
// minimum of 1 keeps a very flat picture from rounding to no height.
QSize CellSize(const std::vector<SheetCell>& cells, int cellWidth)
{
    const auto first = std::find_if(cells.begin(), cells.end(), [](const SheetCell& c) { return !c.picture.isNull(); });
    if (first == cells.end()) {
        const int width = cellWidth > 0 ? cellWidth : FallbackCellWidth;
        return {width, width * 3 / 4};
    }
    const QSize own = first->picture.size();
    const int width = cellWidth > 0 ? cellWidth : own.width();
    return {width, std::max(1, int(std::lround(double(width) * own.height() / own.width())))};
}

Grid LayOut(const std::vector<SheetCell>& cells, const SheetLayout& layout)
{
    Grid grid;
    grid.columns = SheetColumns(int(cells.size()), layout);
    // Rounds up so that a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    grid.rows = (int(cells.size()) + grid.columns - 1) / grid.columns;
    grid.cell = CellSize(cells, layout.cellWidth);
    const QFontMetrics text(SheetFont(TextPixels, false));
    const QFontMetrics bold(SheetFont(TextPixels, true));
    grid.lineHeight = text.height();
    // The longest label reserves its lines under every cell, which keeps the rows evenly spaced.
    for (const SheetCell& cell : cells)
        grid.labelLines = std::max(grid.labelLines, int(cell.label.size()));
    if (!layout.title.empty())
        grid.titleHeight = QFontMetrics(SheetFont(TitlePixels, true)).height() + Gap;
    if (!layout.columnHeadings.empty())
        grid.headingHeight = bold.height() + LabelGap;
    // Measured in the bold font that DrawHeadings uses. The widest row heading sets the width, so
    // row headings are drawn whole, while column headings are cut to the cell.
    for (const std::string& heading : layout.rowHeadings)
        grid.headingWidth = std::max(grid.headingWidth, bold.horizontalAdvance(Text(heading)) + Gap);
    return grid;
}

// Labels are measured and drawn in the font already set on the painter, so the caller must set the
// plain text font that lineHeight came from.
void DrawCell(QPainter& painter, const Grid& grid, const SheetCell& cell, QPoint at)
{
    const QRect box(at, grid.cell);
    if (cell.picture.isNull()) {
        painter.fillRect(box, EmptyCell);
        painter.setPen(FaintInk);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("no picture"));
    } else {
        // A picture of another shape is fitted and centred, with the empty colour showing beside
        // it: 100 x 200 in a 320 x 180 box becomes 90 x 180, placed 115 pixels in.
        const QImage scaled = cell.picture.scaled(grid.cell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.fillRect(box, EmptyCell);
        painter.drawImage(
            at + QPoint((grid.cell.width() - scaled.width()) / 2, (grid.cell.height() - scaled.height()) / 2), scaled);
    }
    painter.setPen(Ink);
    const QFontMetrics metrics(painter.font());
    for (std::size_t line = 0; line < cell.label.size(); ++line) {
        const QRect where(at.x(), at.y() + grid.cell.height() + LabelGap + int(line) * grid.lineHeight,
                          grid.cell.width(), grid.lineHeight);
        painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(Text(cell.label[line]), Qt::ElideRight, grid.cell.width()));
    }
}

void DrawHeadings(QPainter& painter, const Grid& grid, const SheetLayout& layout)
{
    painter.setFont(SheetFont(TextPixels, true));
    painter.setPen(Ink);
    const QFontMetrics metrics(painter.font());
    // Headings beyond the grid's columns are left out; the same holds for the rows below.
    const int columns = std::min(int(layout.columnHeadings.size()), grid.columns);
    for (int c = 0; c < columns; ++c) {
        const QPoint at = grid.CellAt(c);
        // Indices below the column count lie in the first row, so this lands in the band that
        // headingHeight reserved above it.
        const QRect where(at.x(), at.y() - grid.headingHeight, grid.cell.width(), metrics.height());
        painter.drawText(
            where, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(Text(layout.columnHeadings[std::size_t(c)]), Qt::ElideRight, grid.cell.width()));
    }
    const int rows = std::min(int(layout.rowHeadings.size()), grid.rows);
    for (int r = 0; r < rows; ++r) {
        const QPoint at = grid.CellAt(r * grid.columns);
        // Taking the gap off again leaves the width of the widest heading. The height is the
        // picture's alone, so the text centres on the picture and not on its label.
        const QRect where(Margin, at.y(), grid.headingWidth - Gap, grid.cell.height());
        painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, Text(layout.rowHeadings[std::size_t(r)]));
    }
}

} // namespace

// The square root is rounded up: 7 cells give 3 columns, 10 give 4. No cells still give 1, so
// LayOut can divide by the result.
int SheetColumns(int cells, const SheetLayout& layout)
{
    if (layout.columns > 0)
        return layout.columns;
    return std::max(1, int(std::ceil(std::sqrt(double(std::max(cells, 1))))));
}

QImage ComposeContactSheet(const std::vector<SheetCell>& cells, const SheetLayout& layout)
{
    if (cells.empty())
        return {};
    SheetCanvas canvas(cells, layout);
    for (std::size_t i = 0; i < cells.size(); ++i)
        canvas.Draw(i, cells[i]);
    return canvas.Sheet();
}

// The sheet's size is read from grid_, so grid_ must stay declared before sheet_ in the class:
// members are initialised in the order of declaration.
SheetCanvas::SheetCanvas(const std::vector<SheetCell>& expected, const SheetLayout& layout)
    : grid_(std::make_unique<Grid>(LayOut(expected, layout))), expected_(expected), drawn_(expected.size(), false),
      sheet_(grid_->Sheet(), QImage::Format_RGB32)
{
    sheet_.fill(Ground);
    QPainter painter(&sheet_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!layout.title.empty()) {
        painter.setFont(SheetFont(TitlePixels, true));
        painter.setPen(Ink);
        painter.drawText(QRect(Margin, Margin, grid_->Sheet().width() - 2 * Margin, grid_->titleHeight - Gap),
                         Qt::AlignLeft | Qt::AlignVCenter, Text(layout.title));
    }
    DrawHeadings(painter, *grid_, layout);
}

// Defined here, where Grid is complete, because the unique_ptr has to delete one; the header only
// declares it.
SheetCanvas::~SheetCanvas() = default;

// Compares just what the layout depends on; label texts may differ, since they are cut to the
// cell's width. A null picture has size 0 x 0 and so fits only where a null one was expected. The
// index must be below the expected count.
bool SheetCanvas::Fits(std::size_t index, const SheetCell& cell) const
{
    const SheetCell& expected = expected_[index];
    return cell.label.size() == expected.label.size() && cell.picture.size() == expected.picture.size();
}

// Does not check Fits itself; that is up to the caller.
void SheetCanvas::Draw(std::size_t index, const SheetCell& cell)
{
    QPainter painter(&sheet_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(SheetFont(TextPixels, false));
    DrawCell(painter, *grid_, cell, grid_->CellAt(int(index)));
    drawn_[index] = true;
    const std::size_t columns = std::size_t(grid_->columns);
    // Moves past each leading row that is fully drawn, possibly several at once. With 7 cells in 3
    // columns, drawing 3, 4 and 5 first leaves open_ at 0; once 0, 1 and 2 are in, it jumps to 6.
    // Cell 6 then takes it to 9, beyond the end, and the min keeps that short last row inside the
    // vector.
    while (open_ < drawn_.size() &&
           std::all_of(drawn_.begin() + std::ptrdiff_t(open_),
                       drawn_.begin() + std::ptrdiff_t(std::min(open_ + columns, drawn_.size())),
                       [](bool drawn) { return drawn; }))
        open_ += columns;
}

// The top edge of the first unfinished row. Before any row is done this already covers the margin,
// title and column headings, which the constructor painted; once all rows are done it is the full
// height, bottom margin included.
int SheetCanvas::FinalRows() const
{
    return open_ < drawn_.size() ? grid_->CellAt(int(open_)).y() : sheet_.height();
}

bool WriteContactSheet(const std::vector<SheetCell>& cells, const SheetLayout& layout, const std::string& path,
                       std::string& error, PngEffort effort)
{
    // Caught here because composing no cells gives a null image, and this way the message can say
    // why.
    if (cells.empty()) {
        error = "no pictures for the contact sheet " + path;
        return false;
    }
    return WritePngFile(ComposeContactSheet(cells, layout), path, error, effort);
}

} // namespace edhost
