// StatusHint — a permanent hint at the right of a status bar that gives way
// to the bar's message: it takes the room the message leaves (down to a few
// characters), cuts its text with an ellipsis where it must, and keeps the
// whole text as its tool tip. A narrow window so shows the message whole.
#pragma once

#include <QLabel>

class QStatusBar;

namespace edgui {

class StatusHint : public QLabel {
    Q_OBJECT
public:
    StatusHint(const QString& text, QStatusBar* bar);

    QString ShownText() const; // the text as it is drawn now
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Fit();

    QStatusBar* bar_;
};

} // namespace edgui
