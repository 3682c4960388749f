// PaintBox — a surface that its owner draws on through a paint handler. The
// box keeps what was drawn on its canvas, so a handler may also draw outside
// a paint cycle (a knob change redrawing a picture at once) and the box
// shows it; each paint cycle runs the handler again over the kept canvas.
#pragma once

#include "Knob.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The canvas, the box's size; transparent until drawn on.
    QImage& Canvas();
    // Shows what was drawn on the canvas (at the next paint cycle).
    void CanvasChanged();

    int32_t Tag() const { return tag; }
    void setTag(int32_t value) { tag = value; }

    TNotifyEvent OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas;
    int32_t tag = 0;
    bool painting = false;
};
