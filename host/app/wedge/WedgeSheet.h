// WedgeSheet — DIR/contact-sheet.png: the picture of every variant (the
// frame --sheet-at names, which each variant's record drew), labelled with
// its values, laid out by the contact sheet compositor (ContactSheet). With
// every combination of two axes or more the grid is by axis: a column for
// each value of the last axis, a row for each combination of the others,
// each headed by its values. One axis, or a sample, fills a grid as near a
// square as the variants make, in the plan's order. A variant without a
// picture (it failed, or left nothing) keeps its place as an empty box
// labelled with how it ended.
//
// It depends only on the plan and the pictures, so a wedge run locally and
// the same wedge run on a cluster give the same bytes. A local wedge reads
// each variant's picture (and shrinks it to its cell) as soon as the
// variant ends, while the others still run, and draws it on the sheet
// (SheetCanvas), laid out as if every variant will have a picture like the
// first: each row of the grid, once all its cells are drawn, is encoded
// there and then (FastPngRows), so that the wedge's end only draws and
// encodes the last. A cell that would lay the sheet out otherwise (a
// variant without a picture adds a line to every label) drops what was
// drawn, and the sheet is composed whole at the end, from the cells. Cells
// not read by then are read at the end, in the same way. It holds a
// QGuiApplication (made when there is none) from Prepare to the end of
// Write.
#pragma once

#include "WedgePlan.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace edhost {

struct SheetCell;
class SheetCanvas;
class FastPngRows;
class SheetGui;

std::string SheetPath(const std::string& dir);

class WedgeSheet {
public:
    WedgeSheet(const std::string& dir, const WedgePlan& plan);
    ~WedgeSheet();
    WedgeSheet(const WedgeSheet&) = delete;
    WedgeSheet& operator=(const WedgeSheet&) = delete;

    // Variant `number` has ended: its cell is read and drawn now.
    void Take(std::size_t number);
    // Needs a QGuiApplication, and makes one for the while when there is none.
    bool Write(std::string& error);

private:
    // What drawing text needs, made ready with the first cell taken, while
    // the other variants still run.
    void Prepare();
    // Draws the cell on the sheet under way, and encodes the rows it made final.
    void Draw(std::size_t number, const SheetCell& cell);
    void StartDrawing(const SheetCell& first);
    bool Drawing() const { return bool(canvas_); }

    const std::string& dir_;
    const WedgePlan& plan_;
    std::map<std::size_t, SheetCell> cells_;
    std::unique_ptr<SheetGui> gui_;
    std::unique_ptr<SheetCanvas> canvas_;
    std::unique_ptr<FastPngRows> png_;
    bool gaveUpDrawing_ = false;
};

} // namespace edhost
