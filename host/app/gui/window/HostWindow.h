// HostWindow — the stand-in modeller's main window, "Emberdrift host". It is
// the host's main view window (tsxGetMainViewHwnd), so the module's tool
// window is owned by it and the material preview inside it is among its
// descendants. It holds the viewport, the tool bar with the module's tool
// button and the object buttons, the material editor, the timeline and the
// status bar (with the viewport's gestures in one line at its right), and
// redraws the viewport on each of the host's refresh calls, so that a loop
// running inside a click handler shows every frame.
//
// What the user does to the scene goes through its undo history (Edit ▸
// Undo and Redo, see SceneHistory). A recording not yet saved (see
// RecordingState) is not dropped without asking: closing the window, and
// the tool window's buttons that build the particles afresh (see RunGuard),
// ask to save it, discard it or cancel (the title shows "*" while there is
// one); a recording still running when the window closes is stopped first
// and the question comes once it has ended.
#pragma once

#include "RecordingState.h"
#include "RunGuard.h"
#include "SceneCommands.h"
#include "SceneHistory.h"
#include "ToolButton.h"
#include "TsxHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace edhost {
class PluginModule;
} // namespace edhost

namespace edgui {

class MaterialEditor;
class StatusHint;
class Timeline;
class ViewportWidget;

class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    // `module` (none: a host without a tool) must outlive the window's use
    // of it, up to ReleaseModule.
    explicit HostWindow(edhost::PluginModule* module, QWidget* parent = nullptr);
    ~HostWindow() override;

    ViewportWidget* Viewport() const { return viewport_; }
    Timeline* GetTimeline() const { return timeline_; }
    MaterialEditor* GetMaterialEditor() const { return materialEditor_; }
    SceneHistory& History() { return *history_; }
    RecordingState& Recording() { return *recording_; }
    edhost::TsxToolButton* ToolButton() const { return toolButton_; }
    // The visible windows that modules opened, owned by this window.
    QList<QWidget*> ToolWindows() const;

    // The commands of the menus and the tool bar, without their dialogs.
    void AddObject(Primitive kind);
    void DeleteSelection();
    void OpenScene(const QString& path);
    void ImportMeshFile(const QString& path);
    void SaveScene(const QString& path);
    // True when the recording was written.
    bool SaveRecording(const QString& path);

    // With a recording not saved: asks whether to save it first (Save, with
    // the file dialog), drop it (Discard) or not go on (Cancel). True when
    // the caller may go on; `doing` ("quitting") says what it is about to do.
    bool ConfirmDropRecording(const QString& doing);

    // Stops whatever the module runs (its tool windows are closed), lets go
    // of the tool and forgets the module: call before unloading it.
    void ReleaseModule();
    // Makes this window the host's main view and the receiver of its
    // refreshes. The constructor does; a second window in one process takes
    // them over, and the first gets them back with this.
    void BecomeMainView();
    // Shows `text` in the status bar until the next message.
    void ShowStatus(const QString& text);
    QString StatusText() const;

signals:
    // After the viewport has drawn the frame of a host refresh.
    void HostRefreshed(tsxhost::Refresh kind);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A module's window appears where the window system puts it; with none
    // (a bare X server) that is the screen's corner, over the menus. The
    // host frames it (see ToolWindowFrame) when it is first shown as this
    // window's own.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildToolBar();
    void BuildDocks();
    void BuildHistory();
    void OnHostRefresh(tsxhost::Refresh kind);
    void Report(const CommandResult& result);
    void SyncFromHost();
    void SelectionChanged(tsxHANDLE object);
    void ObjectPlaced(tsxHANDLE object, const tsxhost::Placement& before, bool turned);
    // After an undo or redo: the views catch up with the scene.
    void StepTaken(const QString& message);
    void StopRecordingAndClose();
    bool SaveRecordingAs();
    QString AskOpenPath(const QString& caption, const QString& filter);
    QString AskSavePath(const QString& caption, const QString& suggested, const QString& filter);

    edhost::PluginModule* module_;
    ViewportWidget* viewport_;
    SceneHistory* history_;
    RecordingState* recording_;
    RunGuard* runGuard_;
    Timeline* timeline_ = nullptr;
    MaterialEditor* materialEditor_ = nullptr;
    StatusHint* gestureHint_ = nullptr;
    QPointer<edhost::TsxToolButton> toolButton_;
    QTimer poll_;
    bool closeWhenRecordingEnds_ = false;
};

} // namespace edgui
