// Shared pieces of the knob tests: a shown window to hold the controls and
// a log of the notifications they raise.
#pragma once

#include "Knob.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ShownWindow {
public:
    ShownWindow() : window(std::make_unique<QWidget>())
    {
        window->setGeometry(200, 150, 240, 180);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            ADD_FAILURE() << "the test window was never shown";
    }

    QWidget* get() const { return window.get(); }

private:
    std::unique_ptr<QWidget> window;
};

// Records the order in which handlers run.
struct EventLog {
    std::vector<std::string> entries;

    TNotifyEvent Recorder(std::string name)
    {
        return [this, name](QObject*) { entries.push_back(name); };
    }
    size_t Count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& entry : entries)
            n += entry == name;
        return n;
    }
};
