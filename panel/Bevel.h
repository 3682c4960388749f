// Bevel — an etched line along one edge of its rectangle, used to set a
// part of a page off from the rest.
#pragma once

#include <QWidget>

enum class TBevelShape { TopLine, BottomLine };

class TBevel : public QWidget {
    Q_OBJECT
public:
    explicit TBevel(TBevelShape shape, QWidget* parent = nullptr);

    TBevelShape Shape() const { return shape; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape;
};
