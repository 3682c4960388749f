/*
 * Works out from geometry and parent links how the window's widgets belong together. EditBoxOf
 * searches a knob's siblings, while PageOf climbs from a widget to its tab page. IsShownToUser and
 * PageCaption rest on the same test for a page, TabsOf.
 */
#include "PanelWidgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace edhost {

QString Caption(const QAbstractButton* button)
{
    return button->text().remove(QLatin1Char('&'));
}

QLineEdit* EditBoxOf(QWidget* knob)
{
    QWidget* group = knob->parentWidget();
    if (group == nullptr)
        return nullptr;
    const QRect k = knob->geometry();
    QLineEdit* best = nullptr;
    int bestGap = 0;
    // Geometry is relative to the parent, so only direct children of the group can be compared
    // with the knob.
    for (QLineEdit* edit : group->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!edit->inherits(KnobEditClass))
            continue;
        const QRect e = edit->geometry();
        const bool overlaps = e.left() < k.right() && k.left() < e.right();
        // QRect::bottom() is top + height - 1: for a knob at top 10 and 40 high it is 49. An edit
        // at top 50 has gap 1, one at 47 has -2 and still counts, one at 46 does not.
        const int gap = e.top() - k.bottom();
        if (overlaps && gap >= -2 && (best == nullptr || gap < bestGap)) {
            best = edit;
            bestGap = gap;
        }
    }
    return best;
}

namespace {

// The tab widget whose stack holds `page` as one of its pages.
QTabWidget* TabsOf(const QWidget* page)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

} // namespace

QWidget* PageOf(const QWidget* widget, const QWidget* window)
{
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
        if (TabsOf(up) != nullptr && TabsOf(up)->indexOf(up) >= 0)
            return up;
    return nullptr;
}

QString PageCaption(const QWidget* page)
{
    QTabWidget* tabs = TabsOf(page);
    return tabs != nullptr ? tabs->tabText(tabs->indexOf(const_cast<QWidget*>(page))).remove(QLatin1Char('&'))
                           : QString();
}

bool IsShownToUser(const QWidget* widget, const QWidget* window)
{
    const QWidget* page = PageOf(widget, window);
    // The climb stops short of the page itself, because a tab widget hides the pages that are not
    // current.
    for (const QWidget* w = widget; w != nullptr && w != page && w != window; w = w->parentWidget()) {
        // A widget never shown yet is hidden too, but not on purpose.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return true;
}

} // namespace edhost
