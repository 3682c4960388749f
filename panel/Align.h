// Align — edge alignment of controls, as the panels' layouts describe it:
// a control aligned to the top, bottom, left or right edge of its parent
// takes the whole length of that edge and its own thickness; one aligned to
// fill takes what is left. Controls are stacked in the order in which they
// were aligned, tops first, then bottoms, lefts, rights and the filling one.
// Hidden controls take no room. Everything else keeps the fixed place its
// layout gives it.
#pragma once

class QWidget;

enum class TAlign { None, Top, Bottom, Left, Right, Client };

// Aligns `control` within its parent widget and keeps it aligned whenever
// the parent is resized or an aligned sibling is shown or hidden.
void SetAlign(QWidget* control, TAlign align);
TAlign AlignOf(const QWidget* control);

// Places every aligned child of `parent` now.
void Realign(QWidget* parent);
