// ToolWindowFrame — how the host frames a module's window when it first
// shows it as its own. The window has a sizeable border: the module's
// layout aligns its parts to the window's edges (the run buttons' group
// across the top, the status bar along the bottom, the pages filling the
// rest), so they follow the frame as it grows. The layout is drawn at the
// size the window opens with, and shrinking below that cuts its controls
// (the knob groups, the tabs, the status bar's flow text), so that is its
// least size; the window manager keeps the frame from going smaller. The
// window is put near the viewport's top left corner.
#pragma once

#include <QPoint>

class QWidget;

namespace edgui {

// `corner`: where the window's top left goes, in global coordinates.
void FrameToolWindow(QWidget* window, const QPoint& corner);

} // namespace edgui
