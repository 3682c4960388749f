/*
 * Makes the window's size at the call its minimum, then moves it.
 */
#include "ToolWindowFrame.h"

#include <QPoint>
#include <QWidget>

namespace edgui {

void FrameToolWindow(QWidget* window, const QPoint& corner)
{
    window->setMinimumSize(window->size());
    window->move(corner);
}

} // namespace edgui
