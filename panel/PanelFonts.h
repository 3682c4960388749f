// PanelFonts — the panels' typefaces. Every text of the tool window is
// Arial (Liberation Sans, its metric twin, where Arial is not installed) at
// a height in pixels, so that the fixed layouts hold whatever the screen's
// density.
#pragma once

#include <QFont>

QFont ArialFont(int pixelHeight, bool bold = false);

// The properties page's own font: "MS Sans Serif", falling back to Arial.
QFont SansSerifFont(int pixelHeight);
