// WindowWait — waiting, with the events flowing, for the window system to
// map a window, so that what is drawn next reaches the screen.
#pragma once

class QWidget;

namespace edgui {

inline constexpr int kExposeWaitMs = 3000;

// True once `window` is exposed; false after `timeoutMs` without.
bool WaitUntilExposed(QWidget* window, int timeoutMs = kExposeWaitMs);

} // namespace edgui
