// ContactSheet — pictures laid out in a grid on one sheet, each with its
// label under it: the frames of a run at a glance, or the variants of a
// wedge side by side. A title may stand over the grid, headings over its
// columns and left of its rows (a wedge's values along two axes).
//
// Every cell takes the size of the first picture scaled to `cellWidth`
// (smoothly, keeping its shape); a cell without a picture (a variant that
// failed) is drawn as an empty grey box, so the grid keeps its order. Text
// is Liberation Sans (the metric twin of Arial) in light grey on a dark
// ground. The sheet depends only on what it is given, so the same cells
// give the same PNG bytes on every run.
//
// Drawing text needs a QGuiApplication (the headless host has one).
#pragma once

#include "PictureFile.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace edhost {

struct SheetCell {
    QImage picture;                 // may be null: an empty box
    std::vector<std::string> label; // lines under the picture ("frame 60")
};

struct SheetLayout {
    int columns = 0;                         // 0: as near a square grid as the cells make
    int cellWidth = 0;                       // the pictures' width on the sheet; 0: the first picture's own
    std::string title;                       // over the grid; may be empty
    std::vector<std::string> columnHeadings; // over the columns, left to right (may be fewer)
    std::vector<std::string> rowHeadings;    // left of the rows, top to bottom (may be fewer)
};

// The number of columns `layout` gives `cells` cells.
int SheetColumns(int cells, const SheetLayout& layout);

// The sheet, cells in rows from the top left; a null image for no cells.
QImage ComposeContactSheet(const std::vector<SheetCell>& cells, const SheetLayout& layout);

// A sheet drawn a cell at a time, in any order, for cells that come one by
// one (a wedge's variants as they end). It is laid out from the cells as
// they are expected (their labels, pictures of the size theirs will have);
// a cell drawn must lay out as its expected one does (Fits: as many label
// lines, a picture of the same size). The sheet is then, pixel for pixel,
// what ComposeContactSheet makes of the cells drawn, and its rows of pixels
// above the first row of cells not all drawn yet are final.
class SheetCanvas {
public:
    // `expected` must not be empty.
    SheetCanvas(const std::vector<SheetCell>& expected, const SheetLayout& layout);
    ~SheetCanvas();
    SheetCanvas(const SheetCanvas&) = delete;
    SheetCanvas& operator=(const SheetCanvas&) = delete;

    bool Fits(std::size_t index, const SheetCell& cell) const;
    void Draw(std::size_t index, const SheetCell& cell);
    bool Drawn(std::size_t index) const { return drawn_[index]; }
    // How many rows of pixels, from the top, no cell still to draw touches.
    int FinalRows() const;
    const QImage& Sheet() const { return sheet_; }

    struct Grid; // where everything goes

private:
    std::unique_ptr<Grid> grid_;
    std::vector<SheetCell> expected_;
    std::vector<bool> drawn_;
    std::size_t open_ = 0; // the first cell of the first row not all drawn
    QImage sheet_;
};

// Composes the sheet and writes it as a PNG, whole or not at all
// (PictureFile). False with a message when there is nothing to compose or
// the file cannot be written.
bool WriteContactSheet(const std::vector<SheetCell>& cells, const SheetLayout& layout, const std::string& path,
                       std::string& error, PngEffort effort = PngEffort::Smallest);

} // namespace edhost
