/*
 * Tests the facts of one press against rules in order, the first match winning, and keeps no state
 * between presses.
 */
#include "ViewportGesture.h"

namespace edgui {

Gesture ChooseGesture(const PressContext& press)
{
    if (press.button == Qt::MiddleButton)
        return Gesture::Pan;
    if (press.button != Qt::LeftButton)
        return Gesture::None;
    if (press.modifiers & Qt::ShiftModifier)
        return Gesture::Pan;
    const bool onHandle = press.axisUnderPointer >= 0 || press.centreUnderPointer;
    const bool onSelection = press.hasSelection && (onHandle || press.selectionUnderPointer);
    if (!onSelection)
        return Gesture::Orbit;
    // Comes before the arrow test, so alt with axisUnderPointer 0 gives TurnAboutZ rather than
    // MoveAlongAxis.
    if (press.modifiers & Qt::AltModifier)
        return Gesture::TurnAboutZ;
    if (press.axisUnderPointer >= 0)
        return Gesture::MoveAlongAxis;
    return Gesture::MoveInViewPlane;
}

const char* GestureHint()
{
    return "drag: orbit · click: select · drag the selection or its arrows: move (with alt: turn) · middle drag: pan · "
           "wheel: zoom";
}

} // namespace edgui
