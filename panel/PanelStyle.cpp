/*
 * Lays a proxy that overrides two metrics over Qt's "Windows" style and sets it on a widget tree.
 */
#include "PanelStyle.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

class TPanelStyle : public QProxyStyle {
public:
    explicit TPanelStyle(QStyle* base) : QProxyStyle(base) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_TabBarTabHSpace:
            return 12;
        case PM_SliderControlThickness:
            return 14;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

} // namespace

void ApplyPanelStyle(QWidget* root)
{
    QStyle* base = QStyleFactory::create(QStringLiteral("Windows"));
    if (base == nullptr)
        return;
    auto* style = new TPanelStyle(base);
    // QWidget::setStyle takes no ownership, so this parent link is what frees the style with
    // `root`.
    style->setParent(root);
    root->setStyle(style);
    // A style set on a widget does not pass to its children, so call this once the tree is
    // complete.
    for (QWidget* widget : root->findChildren<QWidget*>())
        widget->setStyle(style);
}
