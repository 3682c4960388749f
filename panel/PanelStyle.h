// PanelStyle — the look of the tool window: the classic "Windows" style of
// Qt (flat 3D bevels, captions set into the group frames, tight combo boxes),
// with tabs as narrow as the window's seven pages need and track-bar thumbs
// 14 pixels long. The rest of the host keeps its own style.
#pragma once

class QWidget;

// Gives `root` and every widget inside it the panel style. The style
// belongs to `root`. Without the "Windows" style the widgets keep theirs.
void ApplyPanelStyle(QWidget* root);
