/*
 * Finds, measures, raises, repaints and copies from Qt widgets through handle-style calls. Handles
 * are checked against the application's live widgets before use, so a stale one makes a call fail
 * instead of being dereferenced. A copy starts with a context from GetDC or CreateBitmapDC, passes
 * through BitBlt, which clips the block to the source and paints it into a bitmap, and ends with
 * ReleaseDC or DeleteDC, according to how the context was made.
 */
#include "WindowCalls.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class DeviceContext {
public:
    explicit DeviceContext(QWidget* window) : window_(window), windowId_(window), windowDc_(true) {}
    explicit DeviceContext(QImage* bitmap) : bitmap_(bitmap) {}

    bool IsWindowDc() const { return windowDc_; }
    QWidget* Window() const { return window_.data(); }
    // The window the context was taken from, live or not: releasing needs it.
    QWidget* WindowId() const { return windowId_; }
    QImage* Bitmap() const { return bitmap_; }

private:
    QPointer<QWidget> window_; // a window may be destroyed while its context is out
    // Only compared by address, never dereferenced: window_ turns null when the widget dies, while
    // this keeps its value.
    QWidget* windowId_ = nullptr;
    QImage* bitmap_ = nullptr;
    // Kept as a flag because a null window_ can also mean a window context whose widget is gone.
    bool windowDc_ = false;
};

namespace {

void CollectChildWindows(QWidget* parent, std::vector<QPointer<QWidget>>& into)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        into.emplace_back(widget);
        CollectChildWindows(widget, into);
    }
}

// The block of `source` that lies inside `bounds`, and where it lands in
// the destination.
struct ClippedBlock {
    QRect sourceRect;
    QPoint destination;
};

// Shifts the destination by as much as clipping cut from the left and top. A 20 × 10 block at (-5,
// 0), bounds starting at (0, 0) and destination (30, 40) give a 15 × 10 source at (0, 0), landing
// at (35, 40).
ClippedBlock Clip(QRect block, QRect bounds, QPoint destination)
{
    const QRect inside = block.intersected(bounds);
    return {inside, destination + (inside.topLeft() - block.topLeft())};
}

QImage GrabWindow(QWidget* window, QRect rect)
{
    QImage image = window->grab(rect).toImage();
    // On a scaled screen the grab comes in device pixels; the copy works in
    // the window's own (logical) pixels.
    if (image.size() != rect.size())
        image = image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

QImage SourcePixels(const DeviceContext& source, QRect rect)
{
    if (source.IsWindowDc())
        return GrabWindow(source.Window(), rect);
    return source.Bitmap()->copy(rect);
}

QRect SourceBounds(const DeviceContext& source)
{
    if (source.IsWindowDc())
        return source.Window()->rect();
    return source.Bitmap()->rect();
}

// Must pass before SourceBounds or SourcePixels is called, since both dereference the window or
// bitmap unchecked.
bool IsUsable(const DeviceContext* dc)
{
    if (dc == nullptr)
        return false;
    return dc->IsWindowDc() ? IsWindow(dc->Window()) : dc->Bitmap() != nullptr;
}

} // namespace

bool IsWindow(WindowHandle window)
{
    // Looks the pointer up by value, so a dangling handle can be asked about.
    return window != nullptr && QApplication::allWidgets().contains(window);
}

bool EnumChildWindows(WindowHandle parent, EnumWindowsCallback callback, std::intptr_t param)
{
    if (callback == nullptr || !IsWindow(parent))
        return false;
    std::vector<QPointer<QWidget>> descendants;
    CollectChildWindows(parent, descendants);
    for (const QPointer<QWidget>& window : descendants) {
        if (window.isNull())
            continue;
        if (!callback(window.data(), param))
            break;
    }
    // Stopping early still counts as success.
    return true;
}

bool GetClientRect(WindowHandle window, TRect* rect)
{
    if (rect == nullptr || !IsWindow(window))
        return false;
    *rect = TRect{0, 0, window->width(), window->height()};
    return true;
}

bool BringWindowToTop(WindowHandle window)
{
    if (!IsWindow(window))
        return false;
    window->raise();
    return true;
}

bool UpdateWindow(WindowHandle window)
{
    if (!IsWindow(window))
        return false;
    window->repaint();
    return true;
}

DCHandle GetDC(WindowHandle window)
{
    if (!IsWindow(window))
        return nullptr;
    return new DeviceContext(window);
}

int ReleaseDC(WindowHandle window, DCHandle dc)
{
    // Matching the remembered address lets a context be freed even after its window was destroyed.
    if (dc == nullptr || !dc->IsWindowDc() || dc->WindowId() != window)
        return 0;
    delete dc;
    return 1;
}

DCHandle CreateBitmapDC(QImage* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    return new DeviceContext(bitmap);
}

void DeleteDC(DCHandle dc)
{
    // Window contexts are left alone here; ReleaseDC is what frees them.
    if (dc != nullptr && !dc->IsWindowDc())
        delete dc;
}

bool BitBlt(DCHandle destination, int x, int y, int width, int height, DCHandle source, int sourceX, int sourceY,
            uint32_t operation)
{
    if (operation != SRCCOPY || width <= 0 || height <= 0)
        return false;
    if (!IsUsable(destination) || destination->IsWindowDc() || !IsUsable(source))
        return false;
    const ClippedBlock block = Clip(QRect(sourceX, sourceY, width, height), SourceBounds(*source), QPoint(x, y));
    // A block wholly outside the source succeeds with nothing copied.
    if (block.sourceRect.isEmpty())
        return true;
    // The pixels are a separate image, so overlapping copies within one bitmap don't read what
    // they have just written.
    const QImage pixels = SourcePixels(*source, block.sourceRect);
    QPainter painter(destination->Bitmap());
    // Replaces the destination pixels, alpha included, where the default mode would blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(block.destination, pixels);
    return true;
}
