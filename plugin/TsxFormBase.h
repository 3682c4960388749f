// TTsxFormBase — base of the tool windows that the host's main view owns.
// Such a window is a top-level window (it has its own frame and can be moved
// anywhere) whose owner is the host's main view window, so that it stays
// above that window and goes away with it when the main view is minimised.
// Its lifetime belongs to the owner object given at construction (the
// module's application object), not to the main view: if the main view is
// destroyed first, the form lets go of it and lives on without a window
// until it is shown again.
#pragma once

#include <QMetaObject>
#include <QWidget>

#include <cstdint>

class TTsxFormBase : public QWidget {
    Q_OBJECT

public:
    // The form is destroyed together with `owner` (none: the caller owns it).
    explicit TTsxFormBase(QObject* owner);

    // Shows the window and brings it to the front. Always 0.
    virtual int32_t HostLeftClick();
    // Hides the window; no close event, so the form's close handling does
    // not run.
    virtual void HostDeactivate();
    virtual void HostRightClick();

    void setVisible(bool visible) override;

protected:
    // Runs each time the system window is about to be created: an ordinary
    // top-level window, owned by whatever window the host names as its main
    // view at that moment.
    virtual void CreateParams();

private:
    void FollowHostWindow(QWidget* hostWindow);
    void LetGoOfHostWindow();

    QMetaObject::Connection hostWindowGone_;
};
