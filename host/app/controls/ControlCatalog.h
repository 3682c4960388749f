// ControlCatalog — every control of the tool window that a setting or a
// scenario's click can work, read from the live window's widgets: the
// name that ControlSetter finds it by, the page it is on, the caption or
// group label the user sees, its kind, range, step and the value it shows
// as the window opens. Controls the window never shows and the run buttons
// (which the command presses itself) are left out, as the setter refuses
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace edhost {

enum class ControlKind { Knob, TrackBar, List, CheckBox, CheckButton, Button, Text };

struct ControlEntry {
    std::string name;  // as --set and scenarios take it: "RateKnob", "LifeSpanGroup/Knob2"
    std::string page;  // the caption of its page, or of the group it sits in outside the pages
    std::string label; // what the user sees on the page: "Density", "Life Span ▸ Jitter"
    ControlKind kind = ControlKind::Knob;
    std::optional<double> min, max, step; // knobs and track bars
    std::string value;                    // what it shows as the window opens: "1", "on", "Cubes"
    std::vector<std::string> items;       // a list's items
    std::string editBox;                  // a knob's edit box, typed into; empty: set by its value
    bool enabled = true;
    QWidget* widget = nullptr;
};

// In page order, the controls outside the pages first; on a page in the
// order the window was built.
std::vector<ControlEntry> CatalogControls(QWidget* window);

// "Flow ▸ Density": the page and the label.
std::string FullLabel(const ControlEntry& entry);
// "RateKnob (Flow ▸ Density)", or the name alone where there is no label.
std::string NameAndLabel(const ControlEntry& entry);
const char* KindName(ControlKind kind);

// The shortest name that finds exactly this control: its own layout name
// (a button without one: its caption), or that name behind the name of
// the nearest ancestor that tells it apart. Empty when none does.
std::string UniqueName(QWidget* control, QWidget* window);

} // namespace edhost
