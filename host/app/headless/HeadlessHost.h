// HeadlessHost — the host application without a display: the offscreen
// platform, the main view with its material preview, one module loaded and
// its tool window opened by a left click on the module's tool button. It
// takes everything down in the order the module needs: the module (and the
// windows it made) before the main view, the main view before the
// application.
#pragma once

#include "MainView.h"
#include "PluginModule.h"
#include "ToolButton.h"
#include "TsxApi43.h"

#include <QApplication>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace edhost {

class HeadlessHost {
public:
    // `realtime`: the module's clock runs at the real rate, else simulated.
    explicit HeadlessHost(bool realtime);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    MainView& View() { return *view_; }

    bool LoadModule(const std::string& path, std::string& error);
    // Clicks the tool button; the window the click opened, or null.
    QWidget* OpenToolWindow(std::string& error);
    QWidget* ToolWindow() const { return window_; }
    // The polyhedra that opening the window added to the scene.
    const std::vector<tsxHANDLE>& MadeByWindow() const { return madeByWindow_; }

private:
    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<MainView> view_;
    std::unique_ptr<PluginModule> module_;
    std::unique_ptr<TsxToolButton> toolButton_;
    QWidget* window_ = nullptr;
    std::vector<tsxHANDLE> madeByWindow_;
};

} // namespace edhost
