#include "PointerCalls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace {

// The pointer starts shown, with a display count of 0, as on a fresh
// desktop session.
int displayCount = 0;

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

int ShowCursor(bool show)
{
    const int before = displayCount;
    displayCount += show ? 1 : -1;
    if (!HaveGuiApplication())
        return displayCount;
    // Only the crossings of zero change what is seen: nested hides stack
    // up in the count, not in Qt's override-cursor stack.
    if (before >= 0 && displayCount < 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (before < 0 && displayCount >= 0)
        QGuiApplication::restoreOverrideCursor();
    return displayCount;
}

bool GetCursorPos(QPoint& point)
{
    if (!HaveGuiApplication())
        return false;
    point = QCursor::pos();
    return true;
}

bool SetCursorPos(int x, int y)
{
    if (!HaveGuiApplication())
        return false;
    QCursor::setPos(x, y);
    return true;
}

QPoint ClientToScreen(QWidget* widget, QPoint point)
{
    return widget ? widget->mapToGlobal(point) : point;
}
