/*
 * Paints the strip from stored state alone: the setters change a panel's text, the simple text or
 * the mode and ask for a repaint where it would show, and paintEvent then draws one mode or the
 * other. PanelRect serves both painting and partial repaints, so the two agree on where a panel
 * lies.
 */
#include "StatusBar.h"

#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

namespace {

// Panels are two pixels apart, as the system draws them.
constexpr int PanelGap = 2;
constexpr int TextMargin = 2;

} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {}

void TStatusBar::AddPanel(int width)
{
    panels.push_back(Panel{width, QString()});
    // The whole bar is repainted, because the panel that was last until now shrinks back to its
    // own width.
    update();
}

// `index` must be in range. With widths 100, 80 and 50 in a 300-pixel bar, panel 1 starts at 100
// and is 78 wide; panel 2 starts at 180 and takes the remaining 120.
QRect TStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels[static_cast<size_t>(i)].width;
    const bool last = index == PanelCount() - 1;
    const int width = last ? this->width() - left : panels[static_cast<size_t>(index)].width - PanelGap;
    return QRect(left, PanelGap, width, height() - PanelGap);
}

QString TStatusBar::PanelText(int index) const
{
    if (index < 0 || index >= PanelCount())
        return QString();
    return panels[static_cast<size_t>(index)].text;
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= PanelCount())
        return;
    panels[static_cast<size_t>(index)].text = text;
    // In simple mode the text is not on screen, and setSimplePanel repaints everything on the
    // switch.
    if (!simplePanel)
        update(PanelRect(index));
}

void TStatusBar::setSimplePanel(bool on)
{
    simplePanel = on;
    update();
}

void TStatusBar::setSimpleText(const QString& text)
{
    simpleText = text;
    if (simplePanel)
        update();
}

void TStatusBar::DrawText(QPainter& painter, const QRect& frame, const QString& text) const
{
    const QRect inside = frame.adjusted(TextMargin, 1, -TextMargin, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (simplePanel) {
        DrawText(painter, QRect(0, PanelGap, width(), height() - PanelGap), simpleText);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect frame = PanelRect(i);
        qDrawShadePanel(&painter, frame, palette(), true, 1);
        DrawText(painter, frame, panels[static_cast<size_t>(i)].text);
    }
}
