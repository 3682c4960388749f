// PointerCalls — the mouse pointer as the knobs drive it: its display
// count (hidden while the count is negative), its screen position, and the
// conversion from a widget's client coordinates to the screen.
#pragma once

#include <QPoint>

class QWidget;

// Decrements (show = false) or increments (show = true) the pointer's
// display count and returns the new count. The pointer is hidden over every
// window of the application while the count is below zero.
int ShowCursor(bool show);

// The pointer's position in screen coordinates.
bool GetCursorPos(QPoint& point);

// Moves the pointer to (x, y) in screen coordinates.
bool SetCursorPos(int x, int y);

// Converts a point in the client coordinates of `widget` to the screen.
// Without a widget the point is returned as it is.
QPoint ClientToScreen(QWidget* widget, QPoint point);
