// MainView — the host's main view window, which owns the tool windows of
// the modules, and its material preview: an 80 × 90 child with a caption
// strip over a lit sphere in the colour of the host's active material, the
// window a module grabs to show a captured material.
#pragma once

#include <QWidget>

namespace edhost {

class MaterialPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 80;
    static constexpr int Height = 90;
    static constexpr int CaptionHeight = 14;

    explicit MaterialPreview(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MainView : public QWidget {
    Q_OBJECT

public:
    explicit MainView(QWidget* parent = nullptr);
    MaterialPreview* Preview() const { return preview_; }

private:
    MaterialPreview* preview_;
};

} // namespace edhost
