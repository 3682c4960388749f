// Each test gets the module freshly loaded (so its frame state starts as at
// load), a shown main view window installed in the host, and at the end the
// module unloaded before the main view goes.
#pragma once

#include "LoadedModule.h"

#include "TsxHost.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

inline const QString ToolWindowCaption = QStringLiteral("Emberdrift 2.0 Alpha 2");

// Every tool window there is, live, in the whole application.
inline QWidgetList ToolWindows()
{
    QWidgetList found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == ToolWindowCaption)
            found.append(widget);
    return found;
}

inline QWidget* TheToolWindow()
{
    const QWidgetList windows = ToolWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

inline std::unique_ptr<QWidget> ShownMainView()
{
    auto view = std::make_unique<QWidget>();
    view->setWindowTitle(QStringLiteral("main view"));
    view->resize(400, 300);
    view->show();
    return view;
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsxhost::ResetScene();
        mainView = ShownMainView();
        tsxhost::SetMainViewWindow(mainView.get());
        ASSERT_FALSE(LoadedModule::IsMapped()) << "an earlier test left the module loaded";
        ASSERT_EQ(module.Load(), "");
    }

    void TearDown() override
    {
        module.Unload();
        tsxhost::SetMainViewWindow(nullptr);
        mainView.reset();
        QApplication::processEvents();
    }

    LoadedModule module;
    std::unique_ptr<QWidget> mainView;
};
