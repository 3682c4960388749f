// ControlValue — a value meant for one control of the tool window, as the
// user wrote it on the command line or in a scenario, with the readings it
// allows: a number for a knob or a track bar, on/off for a check box or a
// check button, the text for a combo box item.
#pragma once

#include <optional>
#include <string>

namespace edhost {

struct ControlValue {
    std::string text;
    std::optional<double> number;
    std::optional<bool> flag;

    // "0.5", "-3", "1e-2" read as numbers (always with '.'), "on"/"off",
    // "true"/"false", "yes"/"no" as flags.
    static ControlValue FromText(const std::string& text);
    static ControlValue FromNumber(double number);
    static ControlValue FromFlag(bool flag);
};

// Where a value for a control came from, to begin an error message with:
// "--set FocusKnob=2" or "scene.json:12: settings.FocusKnob".
struct ControlSetting {
    std::string control;
    ControlValue value;
    std::string origin;
};

// The shortest text that reads back as the same number.
std::string NumberText(double number);
std::string NumberText(float number);

} // namespace edhost
