// ToolBar — a row of tool buttons and other controls, laid out left to
// right in the order they were added, each at its own width. Hidden items
// take no room, as on the panels' tool bars. A bar may draw an etched line
// along its bottom edge.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <vector>

// A gap between groups of buttons, with an etched line in its middle.
class TToolSeparator : public QWidget {
    Q_OBJECT
public:
    explicit TToolSeparator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* parent = nullptr);

    // Height of the items that do not bring their own; they sit `top`
    // pixels below the bar's upper edge.
    void setButtonHeight(int height) { buttonHeight = height; }
    void setItemTop(int top) { itemTop = top; }
    void setBottomLine(bool on);

    // Takes `item` as a child and lines it up after the items added before
    // it. A height of 0 means the bar's button height.
    void AddItem(QWidget* item, int width, int height = 0);
    TToolSeparator* AddSeparator(const QString& name, int width);

    void Arrange();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        int width;
        int height;
    };
    std::vector<Item> items;
    int buttonHeight = 22;
    int itemTop = 2;
    bool bottomLine = false;
};

// A flat tool button; a check button stays down until it is clicked again.
enum class TButtonStyle { Push, Check };
QToolButton* MakeToolButton(QWidget* parent, const QString& name, const QString& caption, TButtonStyle style);
