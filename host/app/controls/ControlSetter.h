// ControlSetter — works the tool window's controls from outside, the way a
// user would: it finds a control by its layout name (the widget's
// objectName, or a button's caption) and types into a knob's edit box and
// presses Enter, moves a track bar, ticks a check box, presses a check
// button, picks a combo box item from its list, or clicks a button. It sees
// the controls only as Qt widgets: the host never links the plug-in's code.
//
// A name that several controls share (a page reuses "Knob2") is told apart
// by an ancestor's name in front of it: "ParticlesForm/Knob2".
#pragma once

#include "ControlValue.h"

#include <string>
#include <vector>

class QWidget;

namespace edhost {

class ControlSetter {
public:
    explicit ControlSetter(QWidget* window) : window_(window) {}

    // The control named `name`, or nothing with `error` saying why: for a
    // name that finds none, with the controls it most likely meant.
    QWidget* Find(const std::string& name, std::string& error) const;

    // Every widget of the window that `name` finds: the one lookup behind
    // Find and the list of the controls.
    static std::vector<QWidget*> ControlsNamed(QWidget* window, const std::string& name);

    // Gives the control the value; false, with a message that begins with
    // the setting's origin, when there is no such control, the window never
    // shows it, it is disabled or it cannot take the value (a knob moves only within its range and in
    // its steps, a track bar takes whole positions in its range, a combo box
    // only its items).
    bool Set(const ControlSetting& setting, std::string& error) const;

    // Clicks the named button (the command's own run buttons excepted).
    bool Click(const std::string& control, const std::string& origin, std::string& error) const;

    // The buttons a run of the host presses itself: Start, Stop, Record.
    static bool IsRunButton(const QWidget* control);

private:
    QWidget* window_;
};

} // namespace edhost
