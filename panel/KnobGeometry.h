// KnobGeometry — the arithmetic behind a knob: step and value scaling, the
// dot's angle and place on the face, and how a mouse move becomes steps.
// Plain functions, so that every rounding rule can be checked on its own.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

namespace knobgeometry {

// Nearest integer, halves to even, independent of the current rounding
// mode. The argument must be finite and within the int64 range.
int64_t RoundHalfEven(long double x);

// Saturates to the int32 range.
int32_t SaturateToInt32(int64_t n);

// Position × Multiplier / Divider: the product exact, the quotient in
// extended precision, then rounded to float.
float ValueFromSteps(int32_t position, int32_t multiplier, int32_t divider);

// Divider × value / Multiplier rounded to a whole step (halves to even),
// saturated to the int32 range. Returns false when the quotient is not a
// number (both scale factors 0, for instance): no step count follows.
bool StepsFromValue(float value, int32_t divider, int32_t multiplier, int32_t& steps);

// The dot's angle in degrees: 0 for an empty range, else the share of the
// range times the sweep, minus 45.
float DotAngle(int32_t position, int32_t min, int32_t max, int32_t sweep);

// The dot's offset from the centre: (round(r·cos φ·10000) + 5000) / 10000,
// likewise with sin φ, in 64-bit integers truncating toward zero. The dot
// is drawn at centre − offset.
QPoint DotOffset(float angleDegrees, int32_t radius);

// The rectangle of the dot, right and bottom edges exclusive (so
// QRect::width() is 2 × dotSize).
QRect DotRect(QPoint center, QPoint offset, int32_t dotSize);

// The movement a drag counts: horizontal, unless the vertical movement
// exceeds it by more than 3 pixels; right and up are positive.
int32_t DragDelta(QPoint anchor, QPoint point);

// Steps for a counted movement: divided by a positive granularity
// (truncating), multiplied by a negative one's magnitude, 1:1 for 0.
int64_t DragStep(int32_t delta, int32_t granularity);

} // namespace knobgeometry
