// ViewportWidget — the host's main viewport on screen: a QOpenGLWidget
// (OpenGL 3.3 core) that draws the host scene with the shared viewport
// renderer, the selection over it, and turns the mouse into camera moves,
// picking and the placing of objects by hand (see ViewportGesture). A drag
// that placed an object is reported once, when it ends, with where the
// object stood before: one step of the window's undo history.
#pragma once

#include "Camera.h"
#include "ObjectDrag.h"
#include "SelectionOverlay.h"
#include "TsxHost.h"
#include "ViewportGesture.h"
#include "ViewportRenderer.h"

#include <QOpenGLWidget>
#include <QPointF>

#include <optional>

namespace edgui {

class ViewportWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit ViewportWidget(QWidget* parent = nullptr);
    ~ViewportWidget() override;

    Camera& GetCamera() { return camera_; }
    const Camera& GetCamera() const { return camera_; }

    // Draws the scene before returning, so that a loop running inside a
    // click handler shows every frame.
    void RedrawNow();
    void FrameAll();
    // Selects `object` (0: nothing) as the host's current selection.
    void Select(tsxHANDLE object);
    // The frame as drawn now, at the widget's size in device pixels.
    QImage Picture();
    // Frames drawn so far, whatever asked for them.
    int FramesDrawn() const { return framesDrawn_; }

    QSize sizeHint() const override { return {800, 560}; }

signals:
    void SelectionChanged(tsxHANDLE object);
    // A drag of `object` ended; `before` is where it stood when it began.
    void ObjectPlaced(tsxHANDLE object, const tsxhost::Placement& before, bool turned);
    void DrawFailed(const QString& message);
    // Delete or Backspace was pressed in the viewport.
    void DeleteRequested();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // F and Home frame everything; Delete and Backspace ask to delete the
    // selection. Typed elsewhere (into the material editor) they are text.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReleaseGL();
    // `axis`: the handle arrow under the pointer.
    void BeginGesture(Gesture gesture, int axis, QPointF pixel);
    int HotAxisAt(QPointF pixel) const;
    void SetHotAxis(int axis);

    ViewportRenderer renderer_;
    SelectionOverlay overlay_;
    Camera camera_;
    Gesture gesture_ = Gesture::None;
    std::optional<ObjectDrag> drag_;
    tsxHANDLE pressHit_ = 0; // the nearest object under the press
    QPointF pressPixel_;
    QPointF lastPixel_;
    bool movedSincePress_ = false;
    int hotAxis_ = -1;
    int framesDrawn_ = 0;
    QString lastError_;
};

} // namespace edgui
