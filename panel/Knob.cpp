/*
 * Turns drags, arrow keys and typed numbers into one integer position held between a minimum and a
 * maximum, and tells listeners about it. Input ends in setPosition, which clamps, runs OnChange
 * and then the companion chain through LinkHandler, and last repaints the face. Each companion's
 * entry in that chain first calls the one it replaced, then refreshes its own text. The edit box
 * also works the other way: committed text goes to the knob's setValue, and the resulting change
 * comes back through the chain to rewrite the box. A drag hides the pointer, and a count of hides
 * keeps hiding and showing in balance.
 */
#include "Knob.h"

#include "Image.h"
#include "KnobGeometry.h"
#include "NumberText.h"
#include "PointerCalls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace knobgeometry;

namespace {

// The face's size before an image gives it one.
constexpr int InitialFaceSize = 48;

const QColor DisabledOutline(128, 128, 128);
const QColor DisabledFill(192, 192, 192);
const QColor DraggingFill(0, 255, 0);
const QColor IdleFill(255, 0, 0);

} // namespace

// ---- TKnobFace -------------------------------------------------------------

TKnobFace::TKnobFace(TKnob* owner) : QWidget(owner), knob(owner)
{
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, InitialFaceSize, InitialFaceSize);
}

void TKnobFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    knob->PaintFace(painter);
}

// ---- TKnob -----------------------------------------------------------------

TKnob::TKnob(QWidget* parent) : QWidget(parent), face(new TKnobFace(this))
{
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::ClickFocus);
    // Moves are reported (OnMouseMove) with no button down as well.
    setMouseTracking(true);
    FitSize();
}

TKnob::~TKnob()
{
    while (pointerHides > 0)
        ReleasePointer();
}

void TKnob::setCaption(const QString& text)
{
    caption = text;
    update();
}

void TKnob::setAutoSize(bool on)
{
    autoSize = on;
    FitSize();
}

void TKnob::setImage(TImage* picture)
{
    // The face takes the size of the image control, not of its pixmap, and takes it only here:
    // resizing the image later does not resize the face. A null image leaves the face at its
    // present size.
    image = picture;
    if (image)
        face->resize(image->size());
    FitSize();
    RequestRepaint();
}

void TKnob::setMin(int32_t value)
{
    // A minimum above the maximum is ignored, so the order of calls matters when a range moves. To
    // go from 0..20 to 30..50, set the maximum first; setMin(30) against a maximum of 20 would do
    // nothing.
    if (value > max)
        return;
    min = value;
    Clamp();
    // Raised even when the position stays the same, because a companion may show the range too:
    // the fuzzy label picks its word by it.
    Change();
    RequestRepaint();
}

void TKnob::setMax(int32_t value)
{
    if (value < min)
        return;
    max = value;
    Clamp();
    Change();
    RequestRepaint();
}

// There is no test for an unchanged position, so setting the same one again still notifies. A
// change handler that sets the position unconditionally would therefore re-enter without end.
void TKnob::setPosition(int32_t value)
{
    position = value;
    Clamp();
    Change();
    face->repaint();
}

float TKnob::Value() const
{
    return ValueFromSteps(position, multiplier, divider);
}

void TKnob::setValue(float value)
{
    int32_t steps = 0;
    // The factors go in swapped compared with Value(), as this is the inverse. With multiplier 1
    // and divider 10, position 5 reads as 0.5, and writing 0.5 gives 5 steps.
    if (StepsFromValue(value, divider, multiplier, steps))
        setPosition(steps);
}

void TKnob::setRevolutions(int32_t turns)
{
    // The extra 270 degrees are the sweep of a knob with no full turns. Two turns give 990, and
    // Revolutions() gets 2 back from 990 / 360. The product is 64-bit so that a large turn count
    // saturates instead of overflowing.
    sweep = SaturateToInt32(360 * static_cast<int64_t>(turns) + 270);
}

void TKnob::setCenterX(int32_t value)
{
    centerX = value;
    RequestRepaint();
}

void TKnob::setCenterY(int32_t value)
{
    centerY = value;
    RequestRepaint();
}

void TKnob::setRadius(int32_t value)
{
    radius = value;
    RequestRepaint();
}

void TKnob::setDotSize(int32_t value)
{
    dotSize = value;
    RequestRepaint();
}

QRect TKnob::DotRect() const
{
    const QPoint offset = DotOffset(DotAngle(position, min, max, sweep), radius);
    return knobgeometry::DotRect(QPoint(centerX, centerY), offset, dotSize);
}

void TKnob::Change()
{
    // OnChange comes first so that the companions show whatever position its handler leaves
    // behind.
    if (OnChange)
        OnChange(this);
    if (LinkHandler)
        LinkHandler(this);
}

void TKnob::Clamp()
{
    if (position > max)
        position = max;
    if (position < min)
        position = min;
}

void TKnob::FitSize()
{
    if (autoSize)
        resize(face->size());
}

void TKnob::RequestRepaint()
{
    update();
    face->update();
}

void TKnob::StepBy(int64_t steps)
{
    // The sum is 64-bit: one step up from 2147483647 saturates there instead of wrapping to a
    // negative position.
    setPosition(SaturateToInt32(position + steps));
}

void TKnob::PaintFace(QPainter& painter) const
{
    if (image)
        painter.drawPixmap(0, 0, image->Picture());
    // Asks the knob, not the face, which is disabled from its constructor on.
    const bool enabled = isEnabled();
    const QColor outline = enabled ? QColor(Qt::black) : DisabledOutline;
    const QColor fill = !enabled ? DisabledFill : dragging ? DraggingFill : IdleFill;
    painter.setPen(outline);
    painter.setBrush(fill);
    // A one-pixel outline drawn on a rectangle of w × h covers w + 1 × h + 1
    // pixels; shrink it so the dot stays inside its exclusive edges.
    painter.drawEllipse(DotRect().adjusted(0, 0, -1, -1));
}

void TKnob::paintEvent(QPaintEvent*)
{
    if (caption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, caption);
}

void TKnob::PressAt(QPoint point)
{
    ShowCursor(false);
    ++pointerHides;
    dragging = true;
    anchor = point;
    face->repaint();
}

// Gives back one hide per call. Two buttons pressed together owe two shows, though the first
// release already ends the drag; callers that must settle everything at once loop until the count
// is 0.
void TKnob::ReleasePointer()
{
    if (pointerHides > 0) {
        ShowCursor(true);
        --pointerHides;
    }
    dragging = false;
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    PressAt(point);
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), point.x(), point.y());
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragging && isEnabled()) {
        const int32_t delta = DragDelta(anchor, point);
        if (delta != 0) {
            StepBy(DragStep(delta, granularity));
            // Pinned back to the anchor, each move event measures its own
            // movement and the drag never runs into the screen's edge.
            const QPoint home = ClientToScreen(this, anchor);
            SetCursorPos(home.x(), home.y());
        }
    }
    // The handler gets the point as the event brought it, even if the pointer has just been put
    // back at the anchor.
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), point.x(), point.y());
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    ReleasePointer();
    // Painted after the drag has ended, so the dot returns to its idle colour.
    face->repaint();
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), point.x(), point.y());
}

void TKnob::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click arrives as this event alone; it
    // still starts a drag, so its release finds the pointer hidden.
    setPosition(tag);
    // The handler finds the knob already at its home position, clamped like any other: a tag of 0
    // in a range of 5..20 gives 5.
    if (OnDblClick)
        OnDblClick(this);
    mousePressEvent(event);
}

void TKnob::keyPressEvent(QKeyEvent* event)
{
    // An arrow key moves exactly one step; granularity applies to drags only.
    switch (event->key()) {
    case Qt::Key_Up:
        StepBy(1);
        break;
    case Qt::Key_Down:
        StepBy(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TKnob::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled() && pointerHides > 0) {
        // A disabled knob receives no release; end the drag now.
        while (pointerHides > 0)
            ReleasePointer();
        face->update();
    }
    QWidget::changeEvent(event);
}

// ---- TKnobCompanion --------------------------------------------------------

TKnobCompanion::~TKnobCompanion()
{
    Unbind();
}

void TKnobCompanion::Unbind()
{
    // With A bound and then B, unbinding B makes A's entry the head again. A knob destroyed
    // earlier reads as null here and is skipped.
    if (knob)
        knob->LinkHandler = previousLink;
    previousLink = nullptr;
    knob = nullptr;
}

void TKnobCompanion::setKnob(TKnob* newKnob)
{
    // Must come before the head is saved. Otherwise binding to the same knob twice would store
    // this companion's own entry as its predecessor, and KnobChanged would call itself forever.
    Unbind();
    if (!newKnob)
        return;
    knob = newKnob;
    previousLink = newKnob->LinkHandler;
    // The entry checks that the companion still exists: a chain can outlive
    // a companion that was destroyed while others stayed bound after it.
    newKnob->LinkHandler = [alive = QPointer<QObject>(widget), this](QObject* sender) {
        if (alive)
            KnobChanged(sender);
    };
    // This runs the whole saved chain, so companions bound earlier refresh as well.
    KnobChanged(newKnob);
}

void TKnobCompanion::KnobChanged(QObject* sender)
{
    if (previousLink)
        previousLink(sender);
    UpdateFromKnob();
}

QString TKnobCompanion::ValueText() const
{
    // Uses the knob unchecked; callers test Knob() first.
    return QString::fromStdString(FormatG4(knob->Value(), DecimalSeparator()));
}

// ---- TKnobLabel ------------------------------------------------------------

TKnobLabel::TKnobLabel(QWidget* parent) : QLabel(parent), TKnobCompanion(this) {}

void TKnobLabel::UpdateFromKnob()
{
    if (!Knob())
        return;
    setText(ValueText());
    repaint();
}

// ---- TKnobEdit -------------------------------------------------------------

namespace {

const QColor EditingColor(255, 0, 0);

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TKnobEdit::TKnobEdit(QWidget* parent) : QLineEdit(parent), TKnobCompanion(this)
{
    setAlignment(Qt::AlignRight);
    // Starts out holding the normal colour, so that leaving the box before
    // anything was typed keeps the text as it looks.
    tag = static_cast<int32_t>(FontColor().rgb());
}

void TKnobEdit::UpdateFromKnob()
{
    if (!Knob())
        return;
    setText(ValueText());
    repaint();
}

QColor TKnobEdit::FontColor() const
{
    return palette().color(QPalette::Text);
}

// Only live text takes the colour: a disabled box keeps the system's greyed
// text, whatever was typed into it before.
void TKnobEdit::setFontColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Active, QPalette::Text, color);
    colors.setColor(QPalette::Inactive, QPalette::Text, color);
    setPalette(colors);
}

void TKnobEdit::RestoreFontColor()
{
    // The cast restores the colour's bits: opaque black is stored in the signed tag as -16777216
    // and comes back as 0xff000000.
    setFontColor(QColor(static_cast<QRgb>(tag)));
}

void TKnobEdit::CommitText()
{
    if (!Knob())
        return;
    long double number = 0;
    // A successful commit rewrites the box through the chain. With both factors 1 and a range of
    // 0..20, typing 7.4 leaves 7 in the box and typing 50 leaves 20. Text that is no number stays,
    // and the knob keeps its position.
    if (ParseNumber(text(), DecimalSeparator(), number))
        Knob()->setValue(static_cast<float>(number));
}

void TKnobEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterKey(event->key())) {
        // The key is accepted and not passed on, so it does not also press a dialog's default
        // button.
        event->accept();
        RestoreFontColor();
        CommitText();
        if (OnEnterValue)
            OnEnterValue(this);
        return;
    }
    // Red doubles as the mark of a pending edit. Saving the colour while already red would
    // overwrite the normal one, and the box would stay red. Keys without text, such as Shift or
    // the arrows, mark nothing.
    if (!event->text().isEmpty() && FontColor() != EditingColor) {
        tag = static_cast<int32_t>(FontColor().rgb());
        setFontColor(EditingColor);
    }
    QLineEdit::keyPressEvent(event);
}

void TKnobEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving the box commits as Enter does, but without OnEnterValue. It does so even if nothing
    // was typed, so a readable number notifies the knob's listeners again.
    RestoreFontColor();
    CommitText();
    QLineEdit::focusOutEvent(event);
}
