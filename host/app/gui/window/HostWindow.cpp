#include "HostWindow.h"

#include "MaterialEditor.h"
#include "PluginModule.h"
#include "Timeline.h"
#include "ToolButton.h"
#include "ViewportWidget.h"
#include "WindowPicture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace edgui {

namespace {

// How often the window catches up with changes that come without a refresh
// call (a module making another material active, keys written).
constexpr int kPollMs = 250;
// Where a newly shown tool window goes: near the viewport's top left.
constexpr int kToolWindowMargin = 12;

const char* const kSceneFilter = "glTF scenes (*.glb *.gltf)";
const char* const kMeshFilter = "Meshes (*.obj *.glb *.gltf)";

QAction* AddAction(QWidget* to, const QString& text, const QString& name, const QList<QKeySequence>& keys = {})
{
    auto* action = new QAction(text, to);
    action->setObjectName(name);
    action->setShortcuts(keys);
    to->addAction(action);
    return action;
}

} // namespace

HostWindow::HostWindow(edhost::PluginModule* module, QWidget* parent)
    : QMainWindow(parent), module_(module), viewport_(new ViewportWidget(this))
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Emberdrift host"));
    setCentralWidget(viewport_);
    tsxhost::SetMainViewWindow(this);
    tsxhost::SetRefreshHook([this](tsxhost::Refresh kind) { OnHostRefresh(kind); });
    BuildDocks();
    BuildToolBar();
    BuildMenus();
    connect(viewport_, &ViewportWidget::SelectionChanged, this, &HostWindow::SelectionChanged);
    connect(viewport_, &ViewportWidget::DrawFailed, this, &HostWindow::ShowStatus);
    connect(viewport_, &ViewportWidget::ObjectPlaced, this, [this](tsxHANDLE object) {
        const TVec3f at = tsxhost::PlacementOf(object).location;
        ShowStatus(tr("%1 at (%2, %3, %4)")
                       .arg(QString::fromStdString(tsxhost::Name(object)))
                       .arg(double(at.x), 0, 'f', 2)
                       .arg(double(at.y), 0, 'f', 2)
                       .arg(double(at.z), 0, 'f', 2));
    });
    connect(&poll_, &QTimer::timeout, this, &HostWindow::SyncFromHost);
    poll_.start(kPollMs);
    installEventFilter(this);
    ShowStatus(module_ ? tr("Click the tool button to open %1").arg(QString::fromStdString(module_->Description().name))
                       : tr("No module is loaded"));
}

HostWindow::~HostWindow()
{
    ReleaseModule();
    tsxhost::SetRefreshHook({});
    tsxhost::SetMainViewWindow(nullptr);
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

void HostWindow::BuildToolBar()
{
    QToolBar* tools = addToolBar(tr("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setMovable(false);
    if (module_) {
        toolButton_ = new edhost::TsxToolButton(*module_, tools);
        toolButton_->setObjectName(QStringLiteral("ModuleToolButton"));
        tools->addWidget(toolButton_);
        connect(toolButton_, &QToolButton::clicked, this, [this] {
            ShowStatus(tr("%1 is open: select and drag the emitter or a force's proxy to move it, also while it runs")
                           .arg(QString::fromStdString(module_ ? module_->Description().name : std::string())));
        });
        tools->addSeparator();
    }
    struct Maker {
        const char* text;
        const char* name;
        Primitive kind;
    };
    for (const Maker& m : {Maker{"Plane", "AddPlane", Primitive::Plane}, Maker{"Cube", "AddCube", Primitive::Cube},
                           Maker{"Sphere", "AddSphere", Primitive::Sphere}}) {
        QAction* add = AddAction(tools, tr(m.text), QString::fromLatin1(m.name));
        add->setToolTip(tr("Add a %1 at the origin").arg(tr(m.text).toLower()));
        const Primitive kind = m.kind;
        connect(add, &QAction::triggered, this, [this, kind] { AddObject(kind); });
    }
    QAction* import = AddAction(tools, tr("Import..."), QStringLiteral("ImportMesh"));
    import->setToolTip(tr("Import an OBJ or glTF mesh as one object"));
    connect(import, &QAction::triggered, this, [this] {
        const QString path = AskOpenPath(tr("Import mesh"), QString::fromLatin1(kMeshFilter));
        if (!path.isEmpty())
            ImportMeshFile(path);
    });
}

void HostWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    connect(AddAction(file, tr("&Open Scene..."), QStringLiteral("OpenScene"), {QKeySequence::Open}),
            &QAction::triggered, this, [this] {
                const QString path = AskOpenPath(tr("Open scene"), QString::fromLatin1(kSceneFilter));
                if (!path.isEmpty())
                    OpenScene(path);
            });
    connect(AddAction(file, tr("&Import Mesh..."), QStringLiteral("ImportMeshMenu"), {QKeySequence(tr("Ctrl+I"))}),
            &QAction::triggered, this, [this] {
                const QString path = AskOpenPath(tr("Import mesh"), QString::fromLatin1(kMeshFilter));
                if (!path.isEmpty())
                    ImportMeshFile(path);
            });
    connect(AddAction(file, tr("&Save Scene..."), QStringLiteral("SaveScene"), {QKeySequence::Save}),
            &QAction::triggered, this, [this] {
                const QString path = AskSavePath(tr("Save scene"), QStringLiteral("scene.glb"));
                if (!path.isEmpty())
                    SaveScene(path);
            });
    connect(
        AddAction(file, tr("&Export Recording..."), QStringLiteral("ExportRecording"), {QKeySequence(tr("Ctrl+E"))}),
        &QAction::triggered, this, [this] {
            const QString path = AskSavePath(tr("Export recording"), QStringLiteral("recording.glb"));
            if (!path.isEmpty())
                ExportRecording(path);
        });
    file->addSeparator();
    connect(AddAction(file, tr("&Quit"), QStringLiteral("Quit"), {QKeySequence::Quit}), &QAction::triggered, this,
            &QWidget::close);

    // Delete and the framing keys are the viewport's own (see
    // ViewportWidget::keyPressEvent); the menus only name them.
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* remove = AddAction(edit, tr("&Delete\tDel"), QStringLiteral("DeleteSelection"));
    connect(remove, &QAction::triggered, this, &HostWindow::DeleteSelection);
    connect(viewport_, &ViewportWidget::DeleteRequested, this, &HostWindow::DeleteSelection);

    QMenu* create = menuBar()->addMenu(tr("&Create"));
    for (QAction* add : findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions())
        if (add->objectName().startsWith(QLatin1String("Add")))
            create->addAction(add);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* frame = AddAction(view, tr("&Frame All\tF"), QStringLiteral("FrameAll"));
    connect(frame, &QAction::triggered, viewport_, &ViewportWidget::FrameAll);
}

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
    if (toolButton_) {
        toolButton_->Deactivate();
        delete toolButton_;
    }
    module_ = nullptr;
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    poll_.stop();
    ReleaseModule();
    QMainWindow::closeEvent(event);
}

void HostWindow::OnHostRefresh(tsxhost::Refresh kind)
{
    viewport_->RedrawNow();
    timeline_->SyncFromHost();
    materialEditor_->SyncFromHost();
    emit HostRefreshed(kind);
}

void HostWindow::SyncFromHost()
{
    timeline_->SyncFromHost();
    materialEditor_->SyncFromHost();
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
    ShowStatus(tr("Selected %1: drag it or its arrows to move it, ctrl+drag moves it in the view plane, alt+drag "
                  "turns it about z, Delete removes it")
                   .arg(QString::fromStdString(tsxhost::Name(object))));
}

void HostWindow::AddObject(Primitive kind)
{
    const CommandResult result = AddPrimitive(kind);
    if (result.object)
        viewport_->Select(result.object);
    Report(result);
}

void HostWindow::DeleteSelection()
{
    const tsxHANDLE selected = tsxGetCurrentSelection();
    viewport_->Select(0);
    Report(DeleteObject(selected));
}

void HostWindow::ImportMeshFile(const QString& path)
{
    const CommandResult result = edgui::ImportMeshFile(path.toStdString());
    if (result.object)
        viewport_->Select(result.object);
    Report(result);
}

// A scene file comes back as geometry: what the glTF keeps of the host's
// objects (their names, materials, animation, one node each) is not read.
void HostWindow::OpenScene(const QString& path)
{
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".glb")) && !lower.endsWith(QLatin1String(".gltf"))) {
        ShowStatus(tr("cannot open %1: a scene is a .glb or .gltf file").arg(path));
        return;
    }
    CommandResult result = edgui::ImportMeshFile(path.toStdString());
    if (result.object) {
        viewport_->Select(result.object);
        result.message = "Opened " + path.toStdString() + " as one object, " + tsxhost::Name(result.object) +
                         " (object names, materials and animation are not read back)";
    }
    Report(result);
}

void HostWindow::SaveScene(const QString& path)
{
    Report(edgui::SaveScene(path.toStdString()));
}

void HostWindow::ExportRecording(const QString& path)
{
    const CommandResult result = edgui::ExportRecording(path.toStdString(), [this](double fraction) {
        statusBar()->showMessage(tr("Exporting the recording: %1%").arg(int(fraction * 100.0)));
        statusBar()->repaint();
    });
    Report(result);
}

QString HostWindow::AskOpenPath(const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

QString HostWindow::AskSavePath(const QString& caption, const QString& suggested)
{
    return QFileDialog::getSaveFileName(this, caption, suggested, QString::fromLatin1(kSceneFilter));
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (watched != this && event->type() == QEvent::Show) {
        // Only the first showing after a child comes in counts.
        watched->removeEventFilter(this);
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && window->isWindow() && window->parentWidget() == this &&
            !qobject_cast<QDockWidget*>(window) && !qobject_cast<QMenu*>(window) && !qobject_cast<QDialog*>(window))
            window->move(viewport_->mapToGlobal(QPoint(kToolWindowMargin, kToolWindowMargin + kTitleStripHeight)));
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace edgui
