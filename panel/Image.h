// TImage — a small picture control: it draws its `Picture` at its top-left
// corner, neither stretched nor centred. Knob faces and the material
// pictures are held in these.
#pragma once

#include <QPixmap>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture; }
    // Keeps its own copy; an empty pixmap empties the control.
    void setPicture(const QPixmap& newPicture);

    // With AutoSize on, the control takes the size of each picture it gets.
    bool AutoSize() const { return autoSize; }
    void setAutoSize(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FitSize();

    QPixmap picture;
    bool autoSize = false;
};
