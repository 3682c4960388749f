#include "StatusHint.h"

#include <QEvent>
#include <QPainter>
#include <QStatusBar>

#include <algorithm>

namespace edgui {

namespace {

// Characters the hint keeps however narrow the window.
constexpr int kLeastCharacters = 12;
// What the bar takes besides its message and its permanent widgets: the
// message's own margins, the spacing and the size grip.
constexpr int kBarAllowance = 48;

} // namespace

StatusHint::StatusHint(const QString& text, QStatusBar* bar) : QLabel(text, bar), bar_(bar)
{
    setToolTip(text);
    bar_->installEventFilter(this);
    connect(bar_, &QStatusBar::messageChanged, this, &StatusHint::Fit);
}

QString StatusHint::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize StatusHint::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int least = fontMetrics().averageCharWidth() * kLeastCharacters + margins.left() + margins.right();
    return {least, QLabel::minimumSizeHint().height()};
}

bool StatusHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && event->type() == QEvent::Resize)
        Fit();
    return QLabel::eventFilter(watched, event);
}

void StatusHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}

// The hint may be as wide as what the message leaves of the bar.
void StatusHint::Fit()
{
    const QString message = bar_->currentMessage();
    const int messageWidth = message.isEmpty() ? 0 : bar_->fontMetrics().horizontalAdvance(message);
    const int room = bar_->width() - messageWidth - kBarAllowance;
    setMaximumWidth(std::max(minimumSizeHint().width(), room));
}

} // namespace edgui
