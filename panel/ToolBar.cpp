/*
 * Keeps a row of child widgets packed from the left. AddItem records each one with its size,
 * watches it through an event filter and runs Arrange, which runs again when an item is shown or
 * hidden, so gaps close by themselves. A new button height or item top moves nothing until the
 * next Arrange.
 */
#include "ToolBar.h"

#include <QEvent>
#include <QPainter>

namespace {

const QColor EtchShadow(128, 128, 128);
const QColor EtchLight(255, 255, 255);

// An etched line is a shadow line with a light one beside it.
void DrawEtchedHorizontal(QPainter& painter, int left, int right, int y)
{
    painter.setPen(EtchShadow);
    painter.drawLine(left, y, right, y);
    painter.setPen(EtchLight);
    painter.drawLine(left, y + 1, right, y + 1);
}

} // namespace

TToolSeparator::TToolSeparator(QWidget* parent) : QWidget(parent) {}

void TToolSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A width of 8 puts the shadow on column 3 and the light on column 4, the two middle columns.
    const int x = width() / 2 - 1;
    painter.setPen(EtchShadow);
    painter.drawLine(x, 1, x, height() - 2);
    painter.setPen(EtchLight);
    painter.drawLine(x + 1, 1, x + 1, height() - 2);
}

TToolBar::TToolBar(QWidget* parent) : QWidget(parent) {}

void TToolBar::setBottomLine(bool on)
{
    bottomLine = on;
    update();
}

void TToolBar::AddItem(QWidget* item, int width, int height)
{
    item->setParent(this);
    // Entries are not taken out again, so an item has to live as long as the bar goes on
    // arranging.
    items.push_back(Item{item, width, height});
    item->installEventFilter(this);
    Arrange();
}

TToolSeparator* TToolBar::AddSeparator(const QString& name, int width)
{
    auto* separator = new TToolSeparator(this);
    separator->setObjectName(name);
    AddItem(separator, width);
    return separator;
}

void TToolBar::Arrange()
{
    int x = 0;
    for (const Item& item : items) {
        if (item.widget->isHidden())
            continue;
        const int height = item.height > 0 ? item.height : buttonHeight;
        item.widget->setGeometry(x, itemTop, item.width, height);
        x += item.width;
    }
}

void TToolBar::paintEvent(QPaintEvent*)
{
    if (!bottomLine)
        return;
    QPainter painter(this);
    // The line is two rows high, so it starts on the next-to-last row and its light half lands on
    // the last.
    DrawEtchedHorizontal(painter, 0, width() - 1, height() - 2);
}

bool TToolBar::eventFilter(QObject*, QEvent* event)
{
    // These two events follow an item's own show() or hide() even while the bar itself is not
    // visible, as during construction.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Arrange();
    // The event is only watched; the item still has to receive it.
    return false;
}

QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& caption, TButtonStyle style)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setCheckable(style == TButtonStyle::Check);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
