// The one modeller window every case works in, with the real module loaded
// (its settings live as long as the library, so the cases share it), and
// what a user does in it: clicking the tool button, running a loop for a
// number of frames, aiming at a point in the viewport.
#pragma once

#include "HostWindow.h"
#include "TsxHost.h"
#include "ViewportWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QPoint>
#include <QVector3D>

#include <functional>
#include <set>
#include <vector>

namespace guitest {

edgui::HostWindow& Host();
edgui::ViewportWidget& Viewport();

// Opens the tool window with a click on the module's tool button.
QWidget* OpenToolWindow();
QAbstractButton* ToolWindowButton(const char* name);

// Clicks `runButton` (Start or Rec); the loop runs inside the click. After
// each frame `onFrame(frame)` runs (frames count from 1); after `frames`
// frames Stop is clicked. Returns the frames the loop ran.
int RunFrames(const char* runButton, int frames, const std::function<void(int)>& onFrame = {});

// Where `world` is drawn in the viewport.
QPoint PixelOf(const QVector3D& world);
QVector3D LocationOf(tsxHANDLE object);
// Aims the camera at `target` from `distance`, looking down a little.
void LookAt(const QVector3D& target, float distance);

// Edit ▸ Undo and Redo, as a user picks them from the menu; their texts
// without the menu's accelerator mark.
void Undo();
void Redo();
QString UndoText();
QString RedoText();

std::set<tsxHANDLE> LiveObjects();
// The polyhedra made since `before`, in creation order.
std::vector<tsxHANDLE> NewObjects(const std::set<tsxHANDLE>& before);

// Deletes what a case made when the case ends.
class MadeObjects {
public:
    ~MadeObjects();
    tsxHANDLE Add(tsxHANDLE object);

private:
    std::vector<tsxHANDLE> objects_;
};

} // namespace guitest
