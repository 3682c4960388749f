// KnobSetup — places the controls of the panels' knob groups from their
// layout rows: a knob with its face and dot circle, its edit box, the
// little labels. Positions are relative to the group that holds them.
#pragma once

#include "Knob.h"

#include <QLabel>

#include <cstdint>

class QFont;
class QGroupBox;

// One row of a knob table. Every knob of the panels has Multiplier 1,
// Revolutions 0 and Tag 0 (a double-click sends it to 0, or to Min).
struct TKnobSpec {
    const char* name;
    TImage* face;
    int32_t min;
    int32_t max;
    int32_t position;
    int32_t divider;
    int32_t granularity;
    int32_t centerX;
    int32_t centerY;
    int32_t radius;
    int32_t dotSize;
};

// The knob takes its size from its face. No handler is attached: the
// panels attach them after all starting positions are in.
TKnob* PlaceKnob(QWidget* parent, const TKnobSpec& spec, QPoint at);

// An edit box bound to `knob`, so it shows the knob's starting value.
TKnobEdit* PlaceKnobEdit(QWidget* parent, const char* name, TKnob* knob, const QRect& geometry, const QFont& font);

// A label that takes the size of its text.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint at, const QFont& font);

// A group box of the given caption and width; its height comes from the
// edge it is aligned to.
QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QString& caption, int width, int height);
