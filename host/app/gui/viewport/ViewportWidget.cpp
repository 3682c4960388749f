#include "ViewportWidget.h"

#include "CameraNavigation.h"
#include "MoveHandle.h"
#include "ObjectPicking.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace edgui {

namespace {

// A press that moves less than this is a click.
constexpr double kClickSlopPixels = 3.0;

QSurfaceFormat CoreFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    return format;
}

} // namespace

ViewportWidget::ViewportWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(CoreFormat());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("Viewport"));
}

ViewportWidget::~ViewportWidget()
{
    ReleaseGL();
    // The base class destroys the context after this object's members are
    // gone: it must not call back into them.
    if (context() != nullptr)
        disconnect(context(), nullptr, this, nullptr);
}

void ViewportWidget::ReleaseGL()
{
    if (context() == nullptr)
        return;
    makeCurrent();
    overlay_.ReleaseGL();
    renderer_.ReleaseGL();
    doneCurrent();
}

// A widget's repaint() composes the window at once only when no update of
// the window is queued already; the queued one is delivered here instead, so
// either way the frame is on screen before the loop computes the next.
void ViewportWidget::RedrawNow()
{
    if (!isVisible())
        return;
    const int before = framesDrawn_;
    update();
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    if (framesDrawn_ == before)
        repaint();
}

void ViewportWidget::FrameAll()
{
    camera_.FrameScene(float(std::max(width(), 1)) / float(std::max(height(), 1)));
    update();
}

void ViewportWidget::Select(tsxHANDLE object)
{
    const tsxHANDLE before = tsxGetCurrentSelection();
    tsxhost::SetCurrentSelection(object);
    update();
    if (tsxGetCurrentSelection() != before)
        emit SelectionChanged(tsxGetCurrentSelection());
}

QImage ViewportWidget::Picture()
{
    return grabFramebuffer();
}

// Qt makes a new context when the widget moves to another window or screen;
// the old one's GPU objects go with it and are built again on the new one.
void ViewportWidget::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ViewportWidget::ReleaseGL, Qt::UniqueConnection);
}

void ViewportWidget::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    const QSize device(int(width() * ratio), int(height() * ratio));
    if (!renderer_.Draw(camera_, device.width(), device.height())) {
        const QString message = QString::fromStdString("The viewport cannot draw: " + renderer_.Error());
        if (message != lastError_)
            emit DrawFailed(message);
        lastError_ = message;
        return;
    }
    ++framesDrawn_;
    if (!overlay_.Draw(tsxGetCurrentSelection(), hotAxis_, camera_, size(), device)) {
        const QString message = QString::fromStdString("The selection cannot be drawn: " + overlay_.Error());
        if (message != lastError_)
            emit DrawFailed(message);
        lastError_ = message;
    }
}

int ViewportWidget::HotAxisAt(QPointF pixel) const
{
    const tsxHANDLE selected = tsxGetCurrentSelection();
    if (selected == 0)
        return -1;
    return AxisUnderPixel(HandleFor(selected, camera_, size()), camera_, size(), pixel);
}

void ViewportWidget::SetHotAxis(int axis)
{
    if (axis == hotAxis_)
        return;
    hotAxis_ = axis;
    update();
}

void ViewportWidget::mousePressEvent(QMouseEvent* event)
{
    if (gesture_ != Gesture::None)
        return; // a second button during a drag changes nothing
    const QPointF pixel = event->position();
    const tsxHANDLE selected = tsxGetCurrentSelection();
    PressContext press;
    press.button = event->button();
    press.modifiers = event->modifiers();
    press.hasSelection = selected != 0;
    press.axisUnderPointer = HotAxisAt(pixel);
    press.centreUnderPointer =
        press.hasSelection && CentreUnderPixel(HandleFor(selected, camera_, size()), camera_, size(), pixel);
    // What a click selects, and whether the press is on the selection.
    pressHit_ = press.button == Qt::LeftButton ? PickObject(RayThroughPixel(camera_, pixel, size())).object : 0;
    press.selectionUnderPointer = press.hasSelection && pressHit_ == selected;
    BeginGesture(ChooseGesture(press), press.axisUnderPointer, pixel);
    event->accept();
}

void ViewportWidget::BeginGesture(Gesture gesture, int axis, QPointF pixel)
{
    gesture_ = gesture;
    pressPixel_ = lastPixel_ = pixel;
    movedSincePress_ = false;
    const tsxHANDLE selected = tsxGetCurrentSelection();
    switch (gesture) {
    case Gesture::MoveInViewPlane:
        drag_.emplace(selected, ObjectDrag::Mode::InViewPlane, 0, camera_, pixel, size());
        break;
    case Gesture::MoveAlongAxis:
        drag_.emplace(selected, ObjectDrag::Mode::AlongAxis, axis, camera_, pixel, size());
        break;
    case Gesture::TurnAboutZ:
        drag_.emplace(selected, ObjectDrag::Mode::TurnAboutZ, 0, camera_, pixel, size());
        break;
    case Gesture::Orbit:
    case Gesture::Pan:
    case Gesture::None:
        break;
    }
}

void ViewportWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pixel = event->position();
    if (gesture_ == Gesture::None) {
        SetHotAxis(HotAxisAt(pixel));
        return;
    }
    const QPointF delta = pixel - lastPixel_;
    lastPixel_ = pixel;
    if ((pixel - pressPixel_).manhattanLength() > kClickSlopPixels)
        movedSincePress_ = true;
    if (!movedSincePress_)
        return;
    if (gesture_ == Gesture::Orbit)
        Orbit(camera_, delta);
    else if (gesture_ == Gesture::Pan)
        Pan(camera_, delta, height());
    else if (drag_ && !drag_->MoveTo(camera_, pixel, size()))
        drag_.reset(); // the object went away under the pointer
    update();
    event->accept();
}

void ViewportWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (gesture_ == Gesture::None)
        return;
    if (event->buttons() != Qt::NoButton)
        return; // the gesture ends with the last button
    // A click is a left press that did not move: it selects what was under
    // the pointer, unless it landed on the selection or its handle.
    if (gesture_ == Gesture::Orbit && !movedSincePress_)
        Select(tsxhost::IsLive(pressHit_) ? pressHit_ : 0);
    if (drag_ && movedSincePress_ && tsxhost::IsLive(drag_->Object()))
        emit ObjectPlaced(drag_->Object(), drag_->StartPlacement(), drag_->GetMode() == ObjectDrag::Mode::TurnAboutZ);
    drag_.reset();
    gesture_ = Gesture::None;
    SetHotAxis(HotAxisAt(event->position()));
    update();
    event->accept();
}

void ViewportWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F:
    case Qt::Key_Home:
        FrameAll();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        emit DeleteRequested();
        break;
    default:
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ViewportWidget::wheelEvent(QWheelEvent* event)
{
    Zoom(camera_, float(event->angleDelta().y()) / 120.0f);
    update();
    event->accept();
}

} // namespace edgui
