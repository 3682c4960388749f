// StatusBar — the strip along the tool window's bottom: a row of panels,
// each with its own text, or a single simple text across the whole bar.
// Both kinds of text are kept whichever one the bar shows, so a text written
// to the hidden kind appears when the bar switches over.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Panels are laid out left to right at their widths; the last one
    // reaches to the right edge whatever its width.
    void AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels.size()); }
    QRect PanelRect(int index) const;
    // Out-of-range panels are ignored (written) or empty (read).
    QString PanelText(int index) const;
    void setPanelText(int index, const QString& text);

    bool SimplePanel() const { return simplePanel; }
    void setSimplePanel(bool on);
    QString SimpleText() const { return simpleText; }
    void setSimpleText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        int width;
        QString text;
    };
    void DrawText(class QPainter& painter, const QRect& frame, const QString& text) const;

    std::vector<Panel> panels;
    bool simplePanel = false;
    QString simpleText;
};
