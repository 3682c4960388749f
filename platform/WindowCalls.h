// WindowCalls — the window search and grab calls the material panel makes,
// over Qt widgets. A window handle is the widget itself.
//
// A child window is a widget inside its parent's client area. Widgets that
// are windows of their own (Qt::Window, such as tool windows owned by the
// main view) are owned windows, not children: the enumeration passes over
// them and everything inside them.
#pragma once

#include <cstdint>

class QImage;
class QWidget;

using WindowHandle = QWidget*;

// The host hands its windows out as untyped handles (tsxHWND).
inline WindowHandle AsWindow(void* hostWindow)
{
    return static_cast<WindowHandle>(hostWindow);
}

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A drawing surface: a window's client area (from GetDC) or a bitmap
// (from CreateBitmapDC), which is where BitBlt copies to.
class DeviceContext;
using DCHandle = DeviceContext*;

// Returns false to stop the enumeration.
using EnumWindowsCallback = bool (*)(WindowHandle window, std::intptr_t param);

// Calls `callback` for every descendant window of `parent`, depth first: a
// child, then that child's own descendants, then the next child, children in
// Qt's child order (the order they were parented in, stacking changes
// aside). The descendants are listed before the first call, so a callback
// may destroy windows: one destroyed before its turn is passed over. Stops
// when the callback returns false. False when `parent` is not a live window
// or there is no callback.
bool EnumChildWindows(WindowHandle parent, EnumWindowsCallback callback, std::intptr_t param);

// True for a live widget; false for null and for a destroyed one.
bool IsWindow(WindowHandle window);

// The client area in client coordinates: (0, 0) to (width, height).
// False, leaving `rect` alone, for a window that is not live or a null rect.
bool GetClientRect(WindowHandle window, TRect* rect);

// Puts the window on top of its siblings.
bool BringWindowToTop(WindowHandle window);

// Paints the window now, before returning.
bool UpdateWindow(WindowHandle window);

// A device context for the window's client area, or null for a window that
// is not live. Give it back with ReleaseDC.
DCHandle GetDC(WindowHandle window);
// 1 when `dc` was the window's and is released; 0 otherwise.
int ReleaseDC(WindowHandle window, DCHandle dc);

// A device context that draws into `bitmap` (which must outlive it and be
// of a format QPainter draws on, such as QImage::Format_RGB32).
DCHandle CreateBitmapDC(QImage* bitmap);
void DeleteDC(DCHandle dc);

inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// Copies the `width` × `height` block at (`sourceX`, `sourceY`) of the
// source into the destination bitmap at (`x`, `y`), plain copy (SRCCOPY is
// the only operation). A window source gives what the widget shows there,
// its children included. Parts of the block outside the source leave the
// destination as it was. False when either context is missing or stale, the
// destination is not a bitmap, the size is empty or the operation unknown.
bool BitBlt(DCHandle destination, int x, int y, int width, int height, DCHandle source, int sourceX, int sourceY,
            uint32_t operation);
