// The host window's tool bar and menus.
#include "HostWindow.h"

#include "PluginModule.h"
#include "ViewportWidget.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace edgui {

namespace {

const char* const kSceneFilter = "glTF scenes (*.glb *.gltf)";
const char* const kMeshFilter = "Meshes (*.obj *.glb *.gltf)";

// The action belongs to the widget it is added to. Its object name is not only a label: BuildMenus
// picks actions by it.
QAction* AddAction(QWidget* to, const QString& text, const QString& name, const QList<QKeySequence>& keys = {})
{
    auto* action = new QAction(text, to);
    action->setObjectName(name);
    action->setShortcuts(keys);
    to->addAction(action);
    return action;
}

// The platform's keys for a standard action, and `also` where they lack it
// (a bare X server has none for Save As, and only ctrl+shift+Z for Redo).
QList<QKeySequence> Keys(QKeySequence::StandardKey key, const QKeySequence& also)
{
    // The platform's own keys stay in front, and the menu shows the first of the list; the
    // fallback is appended only if it is not there already.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!keys.contains(also))
        keys << also;
    return keys;
}

} // namespace

void HostWindow::BuildToolBar()
{
    QToolBar* tools = addToolBar(tr("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setMovable(false);
    // Without a module toolButton_ stays null and the bar starts with the object buttons.
    if (module_) {
        toolButton_ = new edhost::TsxToolButton(*module_, tools);
        toolButton_->setObjectName(QStringLiteral("ModuleToolButton"));
        tools->addWidget(toolButton_);
        // module_ is read at the click, not when connecting, because ReleaseModule can set it to
        // null in between.
        connect(toolButton_, &QToolButton::clicked, this, [this] {
            ShowStatus(tr("%1 is open: select the emitter or a force's proxy to drag it, also while it runs")
                           .arg(QString::fromStdString(module_ ? module_->Description().name : std::string())));
        });
        tools->addSeparator();
    }
    struct Maker {
        const char* text;
        const char* name;
        Primitive kind;
    };
    // The texts are translated but the object names are not. The names must keep their "Add"
    // prefix, by which BuildMenus finds these actions.
    for (const Maker& m : {Maker{"Plane", "AddPlane", Primitive::Plane}, Maker{"Cube", "AddCube", Primitive::Cube},
                           Maker{"Sphere", "AddSphere", Primitive::Sphere}}) {
        QAction* add = AddAction(tools, tr(m.text), QString::fromLatin1(m.name));
        add->setToolTip(tr("Add a %1 at the origin").arg(tr(m.text).toLower()));
        // m refers to an element of a temporary list that is gone when the action fires, so the
        // lambda captures a copy of the kind.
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
    BuildFileMenu();
    BuildEditMenu();

    QMenu* create = menuBar()->addMenu(tr("&Create"));
    // The menu shares the tool bar's QAction objects, so both places run the same handler.
    // AddPlane, AddCube and AddSphere match the prefix, while ImportMesh does not. The tool bar
    // must have been built before, since the result of findChild is used unchecked.
    for (QAction* add : findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions())
        if (add->objectName().startsWith(QLatin1String("Add")))
            create->addAction(add);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    // Text after the tab appears in the menu's shortcut column but registers no shortcut, so the
    // key press still reaches the viewport.
    QAction* frame = AddAction(view, tr("&Frame All\tF"), QStringLiteral("FrameAll"));
    connect(frame, &QAction::triggered, viewport_, &ViewportWidget::FrameAll);
}

void HostWindow::BuildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    connect(AddAction(file, tr("&Open Scene..."), QStringLiteral("OpenScene"), {QKeySequence::Open}),
            &QAction::triggered, this, [this] {
                const QString path = AskOpenPath(tr("Open scene"), QString::fromLatin1(kSceneFilter));
                if (!path.isEmpty())
                    OpenScene(path);
            });
    // This is a second action beside the tool bar's Import. Only this one has a key; the same
    // shortcut on both would be ambiguous to Qt, and neither would be triggered.
    connect(AddAction(file, tr("&Import Mesh..."), QStringLiteral("ImportMeshMenu"), {QKeySequence(tr("Ctrl+I"))}),
            &QAction::triggered, this, [this] {
                const QString path = AskOpenPath(tr("Import mesh"), QString::fromLatin1(kMeshFilter));
                if (!path.isEmpty())
                    ImportMeshFile(path);
            });
    connect(AddAction(file, tr("&Save Scene..."), QStringLiteral("SaveScene"), {QKeySequence::Save}),
            &QAction::triggered, this, [this] {
                const QString path =
                    AskSavePath(tr("Save scene"), QStringLiteral("scene.glb"), QString::fromLatin1(kSceneFilter));
                if (!path.isEmpty())
                    SaveScene(path);
            });
    connect(AddAction(file, tr("Save &Recording As..."), QStringLiteral("SaveRecordingAs"),
                      Keys(QKeySequence::SaveAs, QKeySequence(tr("Ctrl+Shift+S")))),
            &QAction::triggered, this, &HostWindow::SaveRecordingAs);
    file->addSeparator();
    // Quit goes through close() and so through closeEvent, with its handling of running and
    // unsaved recordings.
    connect(AddAction(file, tr("&Quit"), QStringLiteral("Quit"), Keys(QKeySequence::Quit, QKeySequence(tr("Ctrl+Q")))),
            &QAction::triggered, this, &QWidget::close);
}

// Delete and the framing keys are the viewport's own (see
// ViewportWidget::keyPressEvent); the menus only name them. Undo and Redo
// name the step they take back or do again.
void HostWindow::BuildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QUndoStack& stack = history_->Stack();
    QAction* undo =
        AddAction(edit, tr("&Undo"), QStringLiteral("Undo"), Keys(QKeySequence::Undo, QKeySequence(tr("Ctrl+Z"))));
    QAction* redo =
        AddAction(edit, tr("&Redo"), QStringLiteral("Redo"), Keys(QKeySequence::Redo, QKeySequence(tr("Ctrl+Y"))));
    // With the step "Add Cube" the entry reads "Undo Add Cube", and with no step just "Undo".
    // Passing both texts to one arg() call fills the places together, so a "%1" inside a step's
    // name is left alone.
    const auto name = [](QAction* action, const QString& verb, const QString& step) {
        action->setText(step.isEmpty() ? verb : tr("%1 %2").arg(verb, step));
    };
    // With the action as context object, the connection ends when the action is destroyed.
    connect(&stack, &QUndoStack::undoTextChanged, undo, [=](const QString& step) { name(undo, tr("&Undo"), step); });
    connect(&stack, &QUndoStack::redoTextChanged, redo, [=](const QString& step) { name(redo, tr("&Redo"), step); });
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The stack signals only changes, so the starting state has to be set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    // The step goes through the history rather than straight to the stack, as the history returns
    // the message that StepTaken shows after refreshing the views.
    connect(undo, &QAction::triggered, this, [this] { StepTaken(history_->Undo()); });
    connect(redo, &QAction::triggered, this, [this] { StepTaken(history_->Redo()); });
    edit->addSeparator();
    QAction* remove = AddAction(edit, tr("&Delete\tDel"), QStringLiteral("DeleteSelection"));
    connect(remove, &QAction::triggered, this, &HostWindow::DeleteSelection);
    // The viewport's Delete key and the menu entry meet in the same function, so both are undoable
    // and report alike.
    connect(viewport_, &ViewportWidget::DeleteRequested, this, &HostWindow::DeleteSelection);
}

QString HostWindow::AskOpenPath(const QString& caption, const QString& filter)
{
    // Returns an empty string when the user cancels, which the callers test before doing anything;
    // the same goes for AskSavePath.
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

QString HostWindow::AskSavePath(const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
}

} // namespace edgui
