// PanelWidgets — what the host knows of the tool window's widgets, which
// it sees only as Qt widgets: the panel's own classes by their class
// names, a knob's edit box by where it sits, a button's caption, the page
// a control is on, and whether the user can see it at all.
#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace edhost {

// The panel's own classes, known to the host only by their class names.
inline constexpr char KnobClass[] = "TKnob";
inline constexpr char KnobEditClass[] = "TKnobEdit";
inline constexpr char FuzzyLabelClass[] = "TFuzzyLabel";

// The caption without its '&' mnemonic marks.
QString Caption(const QAbstractButton* button);

// The edit box that shows a knob's value: the knob edit under it in the
// same group, overlapping it from side to side. Small knobs further down a
// group have none.
QLineEdit* EditBoxOf(QWidget* knob);

// The page of the window's page control that holds `widget`, or null for
// a widget outside the pages (the run buttons' tool bar).
QWidget* PageOf(const QWidget* widget, const QWidget* window);
// The caption of that page's tab.
QString PageCaption(const QWidget* page);

// Whether the user can come to see it: nothing between it and its page (or
// the window) was hidden. The pages the user has not turned to count as
// seen.
bool IsShownToUser(const QWidget* widget, const QWidget* window);

} // namespace edhost
