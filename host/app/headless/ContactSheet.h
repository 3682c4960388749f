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

// Composes the sheet and writes it as a PNG, whole or not at all
// (PictureFile). False with a message when there is nothing to compose or
// the file cannot be written.
bool WriteContactSheet(const std::vector<SheetCell>& cells, const SheetLayout& layout, const std::string& path,
                       std::string& error, PngEffort effort = PngEffort::Smallest);

} // namespace edhost
