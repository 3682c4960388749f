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
    if (press.hasSelection && (press.modifiers & Qt::ControlModifier))
        return Gesture::MoveInViewPlane;
    if (press.hasSelection && (press.modifiers & Qt::AltModifier))
        return Gesture::TurnAboutZ;
    if (press.hasSelection && press.centreUnderPointer)
        return Gesture::MoveInViewPlane;
    if (press.hasSelection && press.axisUnderPointer >= 0)
        return Gesture::MoveAlongAxis;
    if (press.objectUnderPointer)
        return Gesture::Select;
    return Gesture::Orbit;
}

} // namespace edgui
