#include "TsxFormBase.h"

#include "TsxApi43.h"
#include "WindowCalls.h"

TTsxFormBase::TTsxFormBase(QObject* owner) : QWidget(nullptr, Qt::Window)
{
    if (owner != nullptr)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
}

int32_t TTsxFormBase::HostLeftClick()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    return 0;
}

void TTsxFormBase::HostDeactivate()
{
    hide();
}

void TTsxFormBase::HostRightClick() {}

void TTsxFormBase::setVisible(bool visible)
{
    // Qt creates the system window on the first show, and again on the
    // first show after it was destroyed (a change of owner destroys it).
    if (visible && !testAttribute(Qt::WA_WState_Created))
        CreateParams();
    QWidget::setVisible(visible);
}

void TTsxFormBase::CreateParams()
{
    QWidget* hostWindow = AsWindow(tsxGetMainViewHwnd());
    // A host that names this form, or a window inside it, as its main view
    // would make the form its own owner.
    if (hostWindow == this || (hostWindow != nullptr && isAncestorOf(hostWindow)))
        hostWindow = nullptr;
    if (hostWindow != parentWidget())
        setParent(hostWindow, windowFlags() | Qt::Window);
    FollowHostWindow(hostWindow);
}

void TTsxFormBase::FollowHostWindow(QWidget* hostWindow)
{
    disconnect(hostWindowGone_);
    if (hostWindow == nullptr)
        return;
    // A widget's children go with it; the form belongs to its owner object
    // instead, so it steps out before the host window is torn down.
    hostWindowGone_ = connect(hostWindow, &QObject::destroyed, this, [this] { LetGoOfHostWindow(); });
}

void TTsxFormBase::LetGoOfHostWindow()
{
    disconnect(hostWindowGone_);
    setParent(nullptr, windowFlags() | Qt::Window);
}
