/*
 * Builds the main window and keeps its views in step with the host's scene. Changes arrive two
 * ways: a refresh call from the host redraws the viewport at once and then syncs the timeline, the
 * material editor and the recording state, while a timer syncs those three without a redraw. An
 * event filter watches new child widgets, frames a module's tool window at its first showing and
 * hands it to the recording state and the run guard. Closing keeps a fixed order: stop a running
 * recording, ask about an unsaved one, stop the timer, release the module.
 */
#include "HostWindow.h"

#include "MaterialEditor.h"
#include "PluginModule.h"
#include "RunButtons.h"
#include "StatusHint.h"
#include "Timeline.h"
#include "ToolButton.h"
#include "ToolWindowFrame.h"
#include "ViewportGesture.h"
#include "ViewportWidget.h"
#include "WindowPicture.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QStatusBar>

#include <utility>

namespace edgui {

namespace {

// How often the window catches up with changes that come without a refresh
// call (a module making another material active, keys written).
constexpr int kPollMs = 250;
// Where a newly shown tool window goes: near the viewport's top left.
constexpr int kToolWindowMargin = 12;

} // namespace

// Members are initialised in the order the class declares them, so recording_ exists before
// runGuard_ dereferences it; keep that order in the header. The guard gets ConfirmDropRecording as
// its callback, so its question is the one closing asks.
HostWindow::HostWindow(edhost::PluginModule* module, QWidget* parent)
    : QMainWindow(parent), module_(module), viewport_(new ViewportWidget(this)), history_(new SceneHistory(this)),
      recording_(new RecordingState(this)),
      runGuard_(new RunGuard(
          *recording_, [this](const QString& doing) { return ConfirmDropRecording(doing); }, this))
{
    setObjectName(QStringLiteral("HostWindow"));
    // Qt shows the [*] as an asterisk while windowModified is set, which UnsavedChanged drives
    // below.
    setWindowTitle(QStringLiteral("Emberdrift host[*]"));
    setCentralWidget(viewport_);
    BecomeMainView();
    // The order of these calls matters: BuildHistory hands the history to the material editor made
    // here, and BuildMenus takes its Create entries from the tool bar.
    BuildDocks();
    BuildHistory();
    BuildToolBar();
    BuildMenus();
    gestureHint_ = new StatusHint(QString::fromUtf8(GestureHint()), statusBar());
    gestureHint_->setObjectName(QStringLiteral("GestureHint"));
    gestureHint_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    gestureHint_->setContentsMargins(6, 0, 6, 0);
    statusBar()->addPermanentWidget(gestureHint_);
    connect(viewport_, &ViewportWidget::SelectionChanged, this, &HostWindow::SelectionChanged);
    connect(viewport_, &ViewportWidget::DrawFailed, this, &HostWindow::ShowStatus);
    connect(viewport_, &ViewportWidget::ObjectPlaced, this, &HostWindow::ObjectPlaced);
    connect(recording_, &RecordingState::UnsavedChanged, this, &QWidget::setWindowModified);
    connect(recording_, &RecordingState::RunEnded, this, [this] {
        // The flag is cleared before closing, so after a Cancel at the question the next recording
        // ends without closing the window. The zero timer lets Record's click handler return
        // first.
        if (std::exchange(closeWhenRecordingEnds_, false))
            QTimer::singleShot(0, this, [this] { close(); });
    });
    connect(&poll_, &QTimer::timeout, this, &HostWindow::SyncFromHost);
    poll_.start(kPollMs);
    installEventFilter(this);
    ShowStatus(module_ ? tr("Click the tool button to open %1").arg(QString::fromStdString(module_->Description().name))
                       : tr("No module is loaded"));
}

// ReleaseModule may already have run from closeEvent; a second call then finds no tool button to
// delete. The hook captures this window, so it must go with it, but only while this window is
// still the main view: another one that took over keeps its refreshes.
HostWindow::~HostWindow()
{
    ReleaseModule();
    if (tsxGetMainViewHwnd() == static_cast<tsxHWND>(this)) {
        tsxhost::SetRefreshHook({});
        tsxhost::SetMainViewWindow(nullptr);
    }
}

void HostWindow::BecomeMainView()
{
    tsxhost::SetMainViewWindow(this);
    tsxhost::SetRefreshHook([this](tsxhost::Refresh kind) { OnHostRefresh(kind); });
}

void HostWindow::BuildDocks()
{
    materialEditor_ = new MaterialEditor;
    auto* material = new QDockWidget(tr("Material"), this);
    material->setObjectName(QStringLiteral("MaterialDock"));
    // A floating dock is a window of its own, and the material preview must
    // stay inside the main view for a module to find it.
    material->setFeatures(QDockWidget::DockWidgetMovable);
    material->setWidget(materialEditor_);
    addDockWidget(Qt::RightDockWidgetArea, material);

    timeline_ = new Timeline;
    auto* time = new QDockWidget(tr("Timeline"), this);
    time->setObjectName(QStringLiteral("TimelineDock"));
    time->setFeatures(QDockWidget::DockWidgetMovable);
    time->setWidget(timeline_);
    addDockWidget(Qt::BottomDockWidgetArea, time);

    connect(materialEditor_, &MaterialEditor::Message, this, &HostWindow::ShowStatus);
    connect(materialEditor_, &MaterialEditor::MaterialChanged, viewport_, [this] { viewport_->update(); });
    connect(timeline_, &Timeline::Message, this, &HostWindow::ShowStatus);
    connect(timeline_, &Timeline::FrameShown, this, [this] {
        viewport_->RedrawNow();
        materialEditor_->SyncFromHost();
    });
}

// The objects there are when the window opens are the user's; the module
// has made none yet.
void HostWindow::BuildHistory()
{
    history_->AdoptExisting();
    if (module_)
        history_->SetModuleName(module_->Description().name);
    materialEditor_->SetHistory(history_);
    connect(history_, &SceneHistory::SelectRequested, viewport_, &ViewportWidget::Select);
    connect(history_, &SceneHistory::Message, this, &HostWindow::ShowStatus);
}

// Menus, dialogs and floating docks are windows too, so they are ruled out by type. eventFilter
// applies the same type tests before framing a window; change both together, or a framed window
// may not be closed by ReleaseModule.
QList<QWidget*> HostWindow::ToolWindows() const
{
    QList<QWidget*> windows;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && !qobject_cast<QDockWidget*>(child) &&
            !qobject_cast<QMenu*>(child) && !qobject_cast<QDialog*>(child))
            windows << child;
    return windows;
}

void HostWindow::ReleaseModule()
{
    // Closing a tool window is Stop for a loop that runs inside it.
    for (QWidget* window : ToolWindows())
        window->close();
    // toolButton_ is a QPointer and turns null on the delete, which is what lets this function run
    // twice.
    if (toolButton_) {
        toolButton_->Deactivate();
        delete toolButton_;
    }
    module_ = nullptr;
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // This close is refused, and RunEnded later calls close() again. That second pass goes on to
    // the question once no watched Record button is checked.
    if (recording_->Recording()) {
        event->ignore();
        StopRecordingAndClose();
        return;
    }
    if (!ConfirmDropRecording(tr("quitting"))) {
        event->ignore();
        return;
    }
    poll_.stop();
    ReleaseModule();
    QMainWindow::closeEvent(event);
}

// The recording ends inside Record's click, which is further down the
// stack: closing waits for it to return, then asks.
void HostWindow::StopRecordingAndClose()
{
    closeWhenRecordingEnds_ = true;
    ShowStatus(tr("Stopping the recording before closing"));
    for (QWidget* window : ToolWindows())
        if (auto* stop = window->findChild<QAbstractButton*>(QString::fromLatin1(edhost::StopButton)))
            stop->click();
}

void HostWindow::OnHostRefresh(tsxhost::Refresh kind)
{
    // update() would only schedule a paint for the event loop, and a module's loop inside a click
    // handler may not get back there between frames.
    viewport_->RedrawNow();
    timeline_->SyncFromHost();
    materialEditor_->SyncFromHost();
    recording_->Observe();
    emit HostRefreshed(kind);
}

void HostWindow::SyncFromHost()
{
    timeline_->SyncFromHost();
    materialEditor_->SyncFromHost();
    recording_->Observe();
}

void HostWindow::ShowStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

QString HostWindow::StatusText() const
{
    return statusBar()->currentMessage();
}

void HostWindow::Report(const CommandResult& result)
{
    ShowStatus(QString::fromStdString(result.message));
    viewport_->update();
}

void HostWindow::SelectionChanged(tsxHANDLE object)
{
    if (object == 0) {
        ShowStatus(tr("Nothing selected"));
        return;
    }
    ShowStatus(tr("Selected %1: drag it or its arrows to move it, alt+drag to turn it, Delete removes it")
                   .arg(QString::fromStdString(tsxhost::Name(object))));
}

void HostWindow::ObjectPlaced(tsxHANDLE object, const tsxhost::Placement& before, bool turned)
{
    // The drag has already moved the object, so the history needs the placement from before it.
    // The status reads the new one: a location of 1, 2.5, 0 shows as (1.00, 2.50, 0.00).
    history_->Placed(object, before, turned);
    const TVec3f at = tsxhost::PlacementOf(object).location;
    ShowStatus(tr("%1 at (%2, %3, %4)")
                   .arg(QString::fromStdString(tsxhost::Name(object)))
                   .arg(double(at.x), 0, 'f', 2)
                   .arg(double(at.y), 0, 'f', 2)
                   .arg(double(at.z), 0, 'f', 2));
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A child can still be inside its constructor when ChildAdded arrives, so its final class is
    // not known yet. The filter is only installed here, and the type tests wait for Show.
    if (watched == this && event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (watched != this && event->type() == QEvent::Show) {
        // Only the first showing after a child comes in counts.
        watched->removeEventFilter(this);
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && window->isWindow() && window->parentWidget() == this &&
            !qobject_cast<QDockWidget*>(window) && !qobject_cast<QMenu*>(window) && !qobject_cast<QDialog*>(window)) {
            // A tool window is placed in screen coordinates, hence mapToGlobal on a point inside
            // the viewport.
            FrameToolWindow(window,
                            viewport_->mapToGlobal(QPoint(kToolWindowMargin, kToolWindowMargin + kTitleStripHeight)));
            recording_->Watch(window);
            runGuard_->Guard(window);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace edgui
