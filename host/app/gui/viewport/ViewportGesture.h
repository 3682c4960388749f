// ViewportGesture — what a mouse press in the viewport starts, decided from
// the button, the modifier keys and what lies under the pointer:
//   left on empty space      orbit (a click without moving clears the selection)
//   left on an object        select it and move it in the plane facing the eye
//   left on a handle arrow   move the selection along that axis
//   left on the handle's centre  move the selection in the plane facing the eye
//   ctrl + left              move the selection in the plane facing the eye
//   alt + left               turn the selection about the world z axis
//   shift + left, middle     pan
#pragma once

#include <Qt>

namespace edgui {

enum class Gesture { None, Orbit, Pan, Select, MoveInViewPlane, MoveAlongAxis, TurnAboutZ };

struct PressContext {
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    bool hasSelection = false;
    int axisUnderPointer = -1;       // of the selection's move handle
    bool centreUnderPointer = false; // the handle's centre square
    bool objectUnderPointer = false;
};

Gesture ChooseGesture(const PressContext& press);

} // namespace edgui
