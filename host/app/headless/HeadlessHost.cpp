#include "HeadlessHost.h"

#include "SceneSetup.h"

#include <QtGlobal>

#include <cstdlib>

namespace edhost {

namespace {

// The offscreen platform unless the caller chose one, and the module's
// clock simulated unless the run is to go at the real rate. The module
// reads its clock's mode when it first asks for the time, so this is set
// before it is loaded.
void SetUpEnvironment(bool realtime)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("EMBERDRIFT_CLOCK", realtime ? "real" : "simulated", 1);
}

QtMessageHandler earlierHandler = nullptr;

// What the offscreen platform says about the windows it cannot raise or give
// the keyboard to is no news to a user of a headless run.
void QuietHeadlessNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool headlessNote = message.startsWith(QLatin1String("This plugin does not support")) ||
                              message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
    if (!headlessNote && earlierHandler != nullptr)
        earlierHandler(type, context, message);
}

} // namespace

HeadlessHost::HeadlessHost(bool realtime)
{
    SetUpEnvironment(realtime);
    earlierHandler = qInstallMessageHandler(QuietHeadlessNotes);
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "emberdrift-host";
        static char* argv[] = {name, nullptr};
        ownApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    view_ = std::make_unique<MainView>();
    view_->show();
    tsxhost::SetMainViewWindow(view_.get());
}

HeadlessHost::~HeadlessHost()
{
    if (toolButton_)
        toolButton_->Deactivate();
    toolButton_.reset();
    module_.reset();
    tsxhost::SetMainViewWindow(nullptr);
    view_.reset();
    ownApplication_.reset();
    qInstallMessageHandler(earlierHandler);
}

bool HeadlessHost::LoadModule(const std::string& path, std::string& error)
{
    module_ = PluginModule::Open(path, &error);
    return module_ != nullptr;
}

QWidget* HeadlessHost::OpenToolWindow(std::string& error)
{
    toolButton_ = std::make_unique<TsxToolButton>(*module_);
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    const std::set<tsxHANDLE> objectsBefore = ObjectSet();
    toolButton_->click();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!windowsBefore.contains(w) && w->isVisible())
            window_ = w;
    madeByWindow_ = NewPolyhedra(objectsBefore);
    if (window_ == nullptr)
        error = "the module opened no tool window on a click of its tool button";
    return window_;
}

} // namespace edhost
