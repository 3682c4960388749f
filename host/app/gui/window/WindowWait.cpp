/*
 * Polls for exposure until the deadline, processing events on each round because the exposure
 * itself arrives as an event.
 */
#include "WindowWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace edgui {

bool WaitUntilExposed(QWidget* window, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Fetched on each round, since a widget has no window handle until its native window is
        // created.
        const QWindow* handle = window->window()->windowHandle();
        if (handle != nullptr && handle->isExposed())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

} // namespace edgui
