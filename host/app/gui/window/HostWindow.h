// HostWindow — the stand-in modeller's main window, "Emberdrift host". It is
// the host's main view window (tsxGetMainViewHwnd), so the module's tool
// window is owned by it and the material preview inside it is among its
// descendants. It holds the viewport, the tool bar with the module's tool
// button and the object buttons, the material editor, the timeline and the
// status bar, and redraws the viewport on each of the host's refresh calls,
// so that a loop running inside a click handler shows every frame.
#pragma once

#include "SceneCommands.h"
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
    edhost::TsxToolButton* ToolButton() const { return toolButton_; }
    // The visible windows that modules opened, owned by this window.
    QList<QWidget*> ToolWindows() const;

    // The commands of the menus and the tool bar, without their dialogs.
    void AddObject(Primitive kind);
    void DeleteSelection();
    void OpenScene(const QString& path);
    void ImportMeshFile(const QString& path);
    void SaveScene(const QString& path);
    void ExportRecording(const QString& path);

    // Stops whatever the module runs (its tool windows are closed), lets go
    // of the tool and forgets the module: call before unloading it.
    void ReleaseModule();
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
    // host puts it into the viewport's top left corner when it is first
    // shown as this window's own, where the scene's middle stays in view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildDocks();
    void OnHostRefresh(tsxhost::Refresh kind);
    void Report(const CommandResult& result);
    void SyncFromHost();
    void SelectionChanged(tsxHANDLE object);
    QString AskOpenPath(const QString& caption, const QString& filter);
    QString AskSavePath(const QString& caption, const QString& suggested);

    edhost::PluginModule* module_;
    ViewportWidget* viewport_;
    Timeline* timeline_ = nullptr;
    MaterialEditor* materialEditor_ = nullptr;
    QPointer<edhost::TsxToolButton> toolButton_;
    QTimer poll_;
};

} // namespace edgui
