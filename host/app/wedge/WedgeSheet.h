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
// the same wedge run on a cluster give the same bytes.
#pragma once

#include "WedgePlan.h"

#include <string>

namespace edhost {

std::string SheetPath(const std::string& dir);

// Needs a QGuiApplication, and makes one for the while when there is none.
bool WriteWedgeSheet(const std::string& dir, const WedgePlan& plan, std::string& error);

} // namespace edhost
