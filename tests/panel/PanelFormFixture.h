// The tool window in a fresh host and engine: a shown main view (the window
// the host names as its main view), the main panel created and shown as the
// first left click does, and the simulated clock so that the loops run at
// machine speed. Loops are stopped from the host's refresh hook, which they
// call once per frame, by clicking Stop the way a user would.
#pragma once

#include "EngineTesting.h"
#include "Knob.h"
#include "MaterialView.h"
#include "ParticleCore.h"
#include "ParticlesView.h"
#include "StatusBar.h"
#include "TickCount.h"
#include "TsxHost.h"
#include "TsxMain.h"

#include <QObject>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class PanelFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsxhost::ResetScene();
        ResetEngineForTesting();
        edplatform::SetClockMode(edplatform::ClockMode::Simulated);
        mainView = std::make_unique<QWidget>();
        mainView->setObjectName(QStringLiteral("MainView"));
        mainView->setGeometry(0, 0, 640, 480);
        mainView->show();
        tsxhost::SetMainViewWindow(mainView.get());
        application = std::make_unique<QObject>();
        form = CreateTsxMainForm(application.get());
        form->HostLeftClick();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    void TearDown() override
    {
        tsxhost::SetRefreshHook(nullptr);
        application.reset();
        tsxhost::SetMainViewWindow(nullptr);
        mainView.reset();
        tsxhost::ResetScene();
        ResetEngineForTesting();
        edplatform::SetClockMode(edplatform::ClockMode::Real);
    }

    // Brings up the page of the tool window that holds `control`.
    void RevealPage(QWidget* control)
    {
        for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
            if (form->PageControl1->indexOf(w) >= 0) {
                form->PageControl1->setCurrentWidget(w);
                return;
            }
        }
    }

    // Types `text` into a knob's edit box over what it shows, then Enter.
    void TypeInto(TKnobEdit* edit, const QString& text)
    {
        RevealPage(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void Click(QWidget* button)
    {
        RevealPage(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Calls `onFrame` with the frame number (from 1) at every frame a loop
    // draws. Handlers it runs, such as a click on Stop, run between frames.
    void OnEachFrame(std::function<void(int frame)> onFrame)
    {
        frames = 0;
        tsxhost::SetRefreshHook([this, onFrame](tsxhost::Refresh) {
            onFrame(++frames);
            // A test whose Stop never comes still ends.
            if (frames > RunawayFrames && Running) {
                Running = false;
                ADD_FAILURE() << "the loop was never stopped";
            }
        });
    }

    // Clicks `button` (Start, Rec or Shatter) and lets `count` frames run
    // before clicking Stop; returns when the loop has ended.
    void RunFrames(QWidget* button, int count, std::function<void(int frame)> during = {})
    {
        OnEachFrame([this, count, during](int frame) {
            if (during)
                during(frame);
            if (frame == count)
                Click(form->ToolButton9);
        });
        Click(button);
        tsxhost::SetRefreshHook(nullptr);
    }

    QString FlowText() const { return form->StatusBar->PanelText(2); }
    std::size_t PoolSize() const { return ParticleList ? ParticleList->size() : 0; }

    static constexpr int RunawayFrames = 2000;

    std::unique_ptr<QWidget> mainView;
    std::unique_ptr<QObject> application;
    TTsxMainForm* form = nullptr;
    int frames = 0;
};
