/*
 * Runs the window cases against a single host window with the plug-in module loaded, both made in
 * main and held in globals that the helpers reach through Host and Viewport. The helpers drive
 * real widgets: they click the tool button, find a control by its object name, and start a loop
 * that is stopped again from the window's own refresh signal. They may be called once main has
 * filled both globals, and the window has to go before the module it was given.
 */
#include "GuiTestSupport.h"

#include "PluginModule.h"
#include "ToolButton.h"
#include "WindowWait.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace guitest {

namespace {

std::unique_ptr<edhost::PluginModule> g_module;
std::unique_ptr<edgui::HostWindow> g_host;

// Stop is clicked from within the refresh of the last frame, as a user's
// click lands between two frames.
class FrameCounter {
public:
    // The handler captures this, and the callback is held by reference, so both the counter and
    // the function passed in must outlive the loop; in RunFrames they do, since the click returns
    // only when the loop has ended.
    FrameCounter(int frames, const std::function<void(int)>& onFrame) : frames_(frames), onFrame_(onFrame)
    {
        connection_ = QObject::connect(&Host(), &edgui::HostWindow::HostRefreshed, [this](tsxhost::Refresh kind) {
            // Refreshes that end no frame are skipped, and so are those that still arrive after
            // Stop. With frames at 3, onFrame gets 1, 2 and 3, Stop is clicked after the third,
            // and Done stays at 3.
            if (!tsxhost::EndsFrame(kind) || done_ >= frames_)
                return;
            ++done_;
            if (onFrame_)
                onFrame_(done_);
            if (done_ == frames_)
                ToolWindowButton("ToolButton9")->click();
        });
    }
    ~FrameCounter() { QObject::disconnect(connection_); }
    int Done() const { return done_; }

private:
    int frames_;
    const std::function<void(int)>& onFrame_;
    int done_ = 0;
    QMetaObject::Connection connection_;
};

} // namespace

edgui::HostWindow& Host() { return *g_host; }
edgui::ViewportWidget& Viewport() { return *g_host->Viewport(); }

QWidget* OpenToolWindow()
{
    Host().ToolButton()->click();
    const QList<QWidget*> windows = Host().ToolWindows();
    if (windows.isEmpty())
        return nullptr;
    edgui::WaitUntilExposed(windows.front());
    return windows.front();
}

QAbstractButton* ToolWindowButton(const char* name)
{
    QWidget* window = OpenToolWindow();
    return window ? window->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

int RunFrames(const char* runButton, int frames, const std::function<void(int)>& onFrame)
{
    QAbstractButton* button = ToolWindowButton(runButton);
    if (button == nullptr)
        return 0;
    FrameCounter counter(frames, onFrame);
    button->click();
    return counter.Done();
}

QPoint PixelOf(const QVector3D& world)
{
    const std::optional<QPointF> p = edgui::ProjectToPixel(Viewport().GetCamera(), world, Viewport().size());
    // A point that can't be projected gives (-1, -1), which lies outside any picture, so a
    // caller's bounds check fails on it.
    return p ? p->toPoint() : QPoint(-1, -1);
}

QVector3D LocationOf(tsxHANDLE object)
{
    const TVec3f at = tsxhost::PlacementOf(object).location;
    return QVector3D(at.x, at.y, at.z);
}

void LookAt(const QVector3D& target, float distance)
{
    Camera& camera = Viewport().GetCamera();
    camera.target = target;
    camera.distance = distance;
    camera.yawDegrees = -60.0f;
    camera.pitchDegrees = 25.0f;
    Viewport().RedrawNow();
}

namespace {

QAction* EditAction(const char* name)
{
    return Host().findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

void Undo()
{
    EditAction("Undo")->trigger();
}

void Redo()
{
    EditAction("Redo")->trigger();
}

QString UndoText()
{
    return EditAction("Undo")->text().remove(QLatin1Char('&'));
}

QString RedoText()
{
    return EditAction("Redo")->text().remove(QLatin1Char('&'));
}

std::set<tsxHANDLE> LiveObjects()
{
    const std::vector<tsxHANDLE> all = tsxhost::Objects();
    return {all.begin(), all.end()};
}

std::vector<tsxHANDLE> NewObjects(const std::set<tsxHANDLE>& before)
{
    std::vector<tsxHANDLE> made;
    for (tsxHANDLE h : tsxhost::Objects())
        if (!before.count(h) && tsxhost::KindOf(h) == tsxhost::Kind::Polyhedron)
            made.push_back(h);
    return made;
}

MadeObjects::~MadeObjects()
{
    for (tsxHANDLE h : objects_)
        tsxSobjDelete(h);
    // The selection may still name an object just deleted, so it is cleared for the next case.
    Viewport().Select(0);
}

tsxHANDLE MadeObjects::Add(tsxHANDLE object)
{
    objects_.push_back(object);
    return object;
}

} // namespace guitest

int main(int argc, char** argv)
{
    // The 0 keeps a platform already chosen in the environment; it has to be set before
    // QApplication is constructed, which reads it.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    // The loops run at machine speed, frame for frame as at the real rate.
    setenv("EMBERDRIFT_CLOCK", "simulated", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    std::string error;
    guitest::g_module = edhost::PluginModule::Open(EMBERDRIFT_MODULE, &error);
    if (!guitest::g_module) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    guitest::g_host = std::make_unique<edgui::HostWindow>(guitest::g_module.get());
    guitest::g_host->resize(1200, 800);
    guitest::g_host->show();
    if (!edgui::WaitUntilExposed(guitest::g_host.get())) {
        std::fprintf(stderr, "the host window was never shown\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    // The window holds a plain pointer to the module, so it lets go and is destroyed first, and
    // both go while the QApplication still exists.
    guitest::g_host->ReleaseModule();
    guitest::g_host.reset();
    guitest::g_module.reset();
    return result;
}
