// UserInput — the keystrokes a user makes in a control, sent as Qt events:
// typing into an edit box and pressing Enter, picking an item from a combo
// box's list. Numbers are typed and read with the user's decimal separator
// (the C library's numeric locale), as the panels expect them.
#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;

namespace edhost {

// Selects the edit's whole text, types `text` over it and presses Enter.
void TypeAndEnter(QLineEdit* edit, const QString& text);

// Opens the list, moves to item `index` and presses Enter on it, which
// picks it (and tells the box's owner) even when it is already current.
void PickComboItem(QComboBox* combo, int index);

QString LocalNumberText(double number);
std::optional<double> ReadLocalNumber(const QString& text);

} // namespace edhost
