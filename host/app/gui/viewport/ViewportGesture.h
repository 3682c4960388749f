// ViewportGesture — what a mouse press in the viewport starts, decided from
// the button, the modifier keys and what lies under the pointer, as in the
// 3D packages: the camera moves unless the press is on the selection.
//   left drag                     orbit; a click selects what is under the
//                                 pointer (on nothing: clears the selection)
//   left on the selected object   move it in the plane facing the eye
//   or on its handle's centre
//   left on a handle arrow        move the selection along that axis
//   alt + left on the selection   turn it about the world z axis
//   or its handle                 (elsewhere alt + left orbits)
//   shift + left, middle          pan
//   wheel                         zoom (ViewportWidget)
// So a drag that starts on an object that is not selected orbits and moves
// nothing. The control key changes nothing.
#pragma once

#include <Qt>

namespace edgui {

enum class Gesture { None, Orbit, Pan, MoveInViewPlane, MoveAlongAxis, TurnAboutZ };

struct PressContext {
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    bool hasSelection = false;
    int axisUnderPointer = -1;          // of the selection's move handle
    bool centreUnderPointer = false;    // the handle's centre square
    bool selectionUnderPointer = false; // the nearest object under the pointer is the selection
};

Gesture ChooseGesture(const PressContext& press);

// The convention in one line, for the status bar.
const char* GestureHint();

} // namespace edgui
