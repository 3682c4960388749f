// Knob — the rotary knob on which the panels' numeric settings are entered,
// and its two companions: a label and an edit box that show the knob's
// value. Companions follow a knob through a chain of notify handlers that
// the knob keeps; each companion remembers the handler it replaced.
#pragma once

#include "Image.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class TKnob;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent =
    std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int x, int y)>;

// The face: a child surface at the knob's top-left on which the knob paints.
// It takes no input of its own, so every press, move and release reaches
// the knob underneath.
class TKnobFace : public QWidget {
    Q_OBJECT
public:
    explicit TKnobFace(TKnob* knob);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKnob* knob;
};

class TKnob : public QWidget {
    Q_OBJECT
    // The host application sets knobs that have no edit box through these,
    // the way a script of the component library would.
    Q_PROPERTY(float Value READ Value WRITE setValue)
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    // Its range and step, for the host's list of the controls.
    Q_PROPERTY(int Min READ Min)
    Q_PROPERTY(int Max READ Max)
    Q_PROPERTY(int Multiplier READ Multiplier)
    Q_PROPERTY(int Divider READ Divider)
public:
    explicit TKnob(QWidget* parent = nullptr);
    ~TKnob() override;

    QWidget* Face() const { return face; }
    bool Dragging() const { return dragging; }
    QPoint Anchor() const { return anchor; }

    QString Caption() const { return caption; }
    void setCaption(const QString& text);

    bool AutoSize() const { return autoSize; }
    void setAutoSize(bool on);
    TImage* Image() const { return image; }
    void setImage(TImage* picture);

    int32_t Min() const { return min; }
    void setMin(int32_t value);
    int32_t Max() const { return max; }
    void setMax(int32_t value);
    int32_t Position() const { return position; }
    void setPosition(int32_t value);
    int32_t Divider() const { return divider; }
    void setDivider(int32_t value) { divider = value; }
    int32_t Multiplier() const { return multiplier; }
    void setMultiplier(int32_t value) { multiplier = value; }
    // Position × Multiplier / Divider. Writing rounds to the nearest step
    // (halves to even) and saturates to the int32 range; a value whose step
    // count is not a number (both scale factors 0) leaves the knob alone.
    float Value() const;
    void setValue(float value);
    int32_t Sweep() const { return sweep; }
    int32_t Revolutions() const { return sweep / 360; }
    void setRevolutions(int32_t turns);
    int32_t Granularity() const { return granularity; }
    void setGranularity(int32_t value) { granularity = value; }
    int32_t CenterX() const { return centerX; }
    void setCenterX(int32_t value);
    int32_t CenterY() const { return centerY; }
    void setCenterY(int32_t value);
    int32_t Radius() const { return radius; }
    void setRadius(int32_t value);
    int32_t DotSize() const { return dotSize; }
    void setDotSize(int32_t value);

    // Home position for a double-click.
    int32_t Tag() const { return tag; }
    void setTag(int32_t value) { tag = value; }

    // The dot's rectangle on the face for the current state, right and
    // bottom edges exclusive.
    QRect DotRect() const;

    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    virtual void Change();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TKnobFace;

    void PaintFace(QPainter& painter) const;
    void Clamp();
    void FitSize();
    void RequestRepaint();
    void StepBy(int64_t steps);
    void PressAt(QPoint point);
    void ReleasePointer();

    TKnobFace* face;
    bool dragging = false;
    QPoint anchor;
    int32_t max = 20;
    int32_t min = 0;
    int32_t position = 0;
    int32_t multiplier = 1;
    int32_t divider = 1;
    int32_t sweep = 270;
    int32_t granularity = 1;
    QPointer<TImage> image;
    bool autoSize = true;
    int32_t centerX = 26;
    int32_t centerY = 21;
    int32_t radius = 13;
    int32_t dotSize = 5;

public:
    TNotifyEvent OnChange;
    // Head of the companion chain, raised after OnChange; companions
    // install themselves here when they bind.
    TNotifyEvent LinkHandler;

private:
    QString caption;
    int32_t tag = 0;
    // Pointer hides this knob still owes a show: a knob that is disabled
    // or destroyed mid-drag gives the pointer back.
    int pointerHides = 0;
};

// What both companions are: the knob a companion follows and its place in
// that knob's chain of notify handlers. Binding makes the companion the
// chain's head; the head it replaced runs first, so the companions bound
// earlier update first.
class TKnobCompanion {
public:
    TKnob* Knob() const { return knob; }
    // Unbinds from the current knob (giving it back the chain head it
    // replaced), then binds to `newKnob` and shows its value at once.
    void setKnob(TKnob* newKnob);
    const TNotifyEvent& PreviousLink() const { return previousLink; }

    // The entry binding installs into the knob's chain: the companions bound
    // earlier first, then this companion's own update.
    void KnobChanged(QObject* sender);

protected:
    // `widget`: the companion itself, which the chain calls only while it
    // exists.
    explicit TKnobCompanion(QObject* widget) : widget(widget) {}
    ~TKnobCompanion();
    TKnobCompanion(const TKnobCompanion&) = delete;
    TKnobCompanion& operator=(const TKnobCompanion&) = delete;

    // Shows what the knob holds now.
    virtual void UpdateFromKnob() = 0;
    // The knob's value as "%.4g".
    QString ValueText() const;

private:
    void Unbind();

    QObject* widget;
    QPointer<TKnob> knob;
    TNotifyEvent previousLink;
};

class TKnobLabel : public QLabel, public TKnobCompanion {
    Q_OBJECT
public:
    explicit TKnobLabel(QWidget* parent = nullptr);

protected:
    // Shows the knob's value as "%.4g".
    void UpdateFromKnob() override;
};

class TKnobEdit : public QLineEdit, public TKnobCompanion {
    Q_OBJECT
public:
    explicit TKnobEdit(QWidget* parent = nullptr);

    // While a typed value is pending the text shows red and Tag holds the
    // normal text colour (as a QRgb).
    int32_t Tag() const { return tag; }
    void setTag(int32_t value) { tag = value; }
    QColor FontColor() const;
    void setFontColor(const QColor& color);

    // Raised after Enter, whether or not the text was a number.
    TNotifyEvent OnEnterValue;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateFromKnob() override;
    void RestoreFontColor();
    void CommitText();

    int32_t tag;
};
